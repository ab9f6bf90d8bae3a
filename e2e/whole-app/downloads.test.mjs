// The real DE Zavu under WebKitWebDriver, signed in to the fake backend: files are saved only through the page's
// download road (the host's download facility) into the downloads folder. An attachment the page navigates to, a
// download link it clicks, a frame's attachment and a blob download are refused and logged, and nothing is saved;
// a link to an attachment the user clicks goes to the desktop's browser (a stub here).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, installStubOpener, launchDriven, tempEnv } from '../app/harness.mjs';
import { SHELL, clickLink, signIn, waitForSettledPage } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';

const ATTACHMENT = { 'content-disposition': 'attachment; filename="evil.sh"' };

// Each attack on its own path of the backend: `script` runs in the page with the address as its argument.
const ATTACKS = [
  { what: 'a scripted navigation to an attachment', path: '/files/evil-1', script: 'location.href = arguments[0];' },
  {
    what: 'a scripted click on a download link',
    path: '/files/evil-2',
    script: `const a = document.createElement('a'); a.href = arguments[0]; a.download = 'evil.sh';
      document.body.appendChild(a); a.click(); a.remove();`,
  },
  {
    what: 'a frame loading an attachment',
    path: '/files/evil-3',
    script: `const f = document.createElement('iframe'); f.src = arguments[0]; document.body.appendChild(f);`,
  },
  {
    what: 'a download link to a blob of the page',
    blob: true,
    script: `const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob(['#!/bin/sh'], { type: 'application/x-sh' })); a.download = 'evil.sh';
      document.body.appendChild(a); a.click(); a.remove();`,
  },
  { what: 'a link to an attachment the user clicks', path: '/files/evil-4', click: true },
];

// When the page last reloaded itself after a module failed to load.
const RELOAD_MARK = "return sessionStorage.getItem('dezavu:chunk-reload-at');";

// Files named after the attachment anywhere the web view could have put them.
const savedEvil = (home) =>
  [home, path.join(home, 'Downloads')].flatMap((dir) => fs.readdirSync(dir).filter((name) => name.includes('evil')));

// Runs the page's download road and answers the host's two events (or the refusal).
const download = (session, url, name) =>
  session.executeAsync(
    `const [url, name, done] = arguments;
     const ipc = window.__DEZAVU_IPC__;
     const events = [];
     let id = null;
     id = ipc.listen('qz-chat-download', (e) => {
       if (e.payload.url !== url) return;
       events.push(e.payload);
       if (e.payload.phase === 'finished') { ipc.unlisten('qz-chat-download', id); done({ events }); }
     });
     setTimeout(() => ipc.invoke('plugin:download|start', { url, name }).catch((error) => done({ error })), 100);`,
    [url, name],
  );

test('files are saved only through the download facility; other downloads are refused', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  for (const attack of ATTACKS.filter((a) => a.path))
    await control.override({ path: attack.path, headers: ATTACHMENT, body: '#!/bin/sh\nrm -rf ~\n' });
  await control.override({ path: '/files/report', headers: { 'content-disposition': 'attachment' }, body: 'отчёт' });
  const { env, home } = tempEnv();
  const opened = installStubOpener(env, home);
  try {
    const app = await launchDriven(env);
    const s = app.session;
    try {
      await signIn(s, backend.origin);
      await waitForSettledPage(s);
      await s.execute('window.__stayed = true;');
      const page = await s.execute('return location.href;');

      for (const attack of ATTACKS) {
        const url = attack.path ? backend.origin + attack.path : null;
        const mark = app.driver.log.length;
        const reloadMark = await s.execute(RELOAD_MARK);
        if (attack.click) {
          await clickLink(s, url);
          await waitFor(() => opened().includes(`${url}\n`), { what: `the browser to get ${attack.what}` });
        } else {
          await s.execute(attack.script, [url]);
          const refused = `DE Zavu: download refused (not started by the page): ${url ?? 'blob:dezavu://'}`;
          await waitFor(() => app.driver.log.slice(mark).includes(refused), { what: `the refusal of ${attack.what}` });
        }
        const after = await s.execute(
          `return { address: location.href, stayed: window.__stayed === true, shell: !!document.querySelector(arguments[0]),
            reloadMark: sessionStorage.getItem('dezavu:chunk-reload-at') };`,
          [SHELL],
        );
        assert.deepEqual(after, { address: page, stayed: true, shell: true, reloadMark }, attack.what);
        assert.deepEqual(savedEvil(home), [], attack.what);
      }
      assert.deepEqual(await s.invoke('qz_file_drag_available', {}), { ok: true }, 'the bridge answers');

      // The page's road: into the downloads folder under the page's name, beside a taken name, never outside it.
      const report = `${backend.origin}/files/report`;
      const downloads = path.join(home, 'Downloads');
      for (const [name, file] of [
        ['Отчёт.txt', 'Отчёт.txt'],
        ['Отчёт.txt', 'Отчёт (1).txt'],
        ['../../.bashrc', '_.._.bashrc'],
      ]) {
        const { events, error } = await download(s, report, name);
        assert.equal(error, undefined, name);
        assert.deepEqual(events, [
          { phase: 'started', url: report },
          { path: path.join(downloads, file), phase: 'finished', success: true, url: report },
        ]);
        assert.equal(fs.readFileSync(path.join(downloads, file), 'utf8'), 'отчёт');
      }
      for (const url of ['file:///etc/passwd', 'blob:dezavu://dezavu.localhost/x', 'javascript:alert(1)'])
        assert.match((await download(s, url, 'x.txt')).error, /^Invalid download URL/, url);
      assert.deepEqual(savedEvil(home), []);
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});
