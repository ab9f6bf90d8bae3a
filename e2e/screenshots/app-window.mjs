// Writes screenshots of the real app's window with 10 px of the screen around it, in the light and the dark
// theme, into e2e/artifacts/. Run on a virtual display without a compositor (scripts/screenshots.sh), they
// show whether anything of the window's own colour frames the page.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { artifactPath } from '../lib/harness.mjs';

const run = promisify(execFile);
const { env } = tempEnv();
const app = await launchDriven(env);
try {
  const id = await waitFor(
    async () =>
      (
        await run('xdotool', ['search', '--onlyvisible', '--classname', '^dezavu$']).catch(() => ({ stdout: '' }))
      ).stdout
        .trim()
        .split('\n')[0],
    { what: 'the app window' },
  );
  for (const theme of ['light', 'dark']) {
    await app.session.execute('localStorage.setItem("theme", arguments[0]); location.reload();', [theme]);
    await waitFor(
      () =>
        app.session.executeAsync(`const done = arguments[0];
          if (document.readyState !== 'complete' || !document.querySelector('.qz-titlebar__drag')) return done(false);
          document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));`),
      { what: `the ${theme} page`, timeout: 60000 },
    );
    const shell = (await run('xdotool', ['getwindowgeometry', '--shell', id])).stdout;
    const value = (name) => Number(new RegExp(`${name}=(-?\\d+)`).exec(shell)[1]);
    const crop = `${value('WIDTH') + 20}x${value('HEIGHT') + 20}+${value('X') - 10}+${value('Y') - 10}`;
    const file = artifactPath(`app-window-${theme}.png`);
    await run('import', ['-window', 'root', '-crop', crop, '+repage', file]);
    console.log(file);
  }
} finally {
  await closeDriven(app);
}
