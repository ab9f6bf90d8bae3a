// The shell's real profile commands for the fake shell: one `dezavu-invoke --repl` child over a temporary data
// folder, seeded in the shell's on-disk format (profiles/index.json, profiles/<id>/qz.cfg.yaml) and, for the
// sessions, through the real `qz_profile_set_session`.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const INVOKE = process.env.DEZAVU_INVOKE ?? join(ROOT, 'build', 'native', 'dezavu-invoke');
const CLOSE_GRACE_MS = 5000;

/** What the shell stores for a profile made from a link alone (scalars in YAML's JSON-compatible quoting). */
function linkOnlyConfig(profile) {
  const text = JSON.stringify;
  return [
    'app:',
    `  name: ${text('DE Zavu')}`,
    `  environment: ${text('production')}`,
    'backend:',
    `  host: ${text(profile.origin)}`,
    `  api_prefix: ${text('/api/Chat')}`,
    'profile:',
    `  title: ${text(profile.title)}`,
    'ws:',
    `  path: ${text('/ws')}`,
    `  transport: ${text('auto')}`,
    `  session_mode: ${text('query')}`,
    '',
  ].join('\n');
}

/** Writes the profile index and each profile's configuration (`configs[id]`: YAML text or a JSON-able object). */
function seedProfiles(home, { profiles, activeProfileId, configs }) {
  if (profiles.length === 0 && activeProfileId == null) return;
  const root = join(home, 'profiles');
  mkdirSync(root, { recursive: true });
  const index = { schemaVersion: 1, activeProfileId, profiles };
  writeFileSync(join(root, 'index.json'), JSON.stringify(index, null, 2));
  for (const profile of profiles) {
    const config = configs[profile.id];
    mkdirSync(join(root, profile.id), { recursive: true });
    const text =
      config == null ? linkOnlyConfig(profile) : typeof config === 'string' ? config : JSON.stringify(config);
    writeFileSync(join(root, profile.id, 'qz.cfg.yaml'), text);
  }
}

/** A running `dezavu-invoke --repl`: one request line per call, its answers in request order. */
class InvokeRepl {
  constructor(folder) {
    if (!existsSync(INVOKE)) {
      throw new Error(`${INVOKE} is missing: build it (cmake --build build/native --target dezavu-invoke)`);
    }
    const work = join(folder, 'work');
    mkdirSync(work);
    this.pending = [];
    this.stderr = '';
    this.child = spawn(INVOKE, ['--repl'], {
      cwd: work,
      stdio: ['pipe', 'pipe', 'pipe'],
      env: {
        ...process.env,
        DEZAVU_HOME: join(folder, 'home'),
        DEZAVU_CFG: join(folder, 'qz.cfg.yaml'),
        DEZAVU_SECRET_STORE: 'file',
        XDG_CONFIG_HOME: join(folder, 'xdg-config'),
        XDG_CACHE_HOME: join(folder, 'xdg-cache'),
      },
    });
    this.ended = null;
    this.exited = new Promise((resolve) => {
      this.child.once('close', (code, signal) => resolve(`dezavu-invoke ended (${signal ?? code})`));
      this.child.once('error', (error) => resolve(`dezavu-invoke: ${error.message}`));
    });
    this.exited.then((text) => this.fail(`${text}: ${this.stderr}`));
    // A write after the child is gone fails every waiting call through `exited`.
    this.child.stdin.on('error', () => undefined);
    this.child.stderr.setEncoding('utf8').on('data', (chunk) => (this.stderr += chunk));
    createInterface({ input: this.child.stdout }).on('line', (line) => this.answer(line));
  }

  answer(line) {
    let message;
    try {
      message = JSON.parse(line);
    } catch {
      this.fail(`dezavu-invoke printed a line that is not JSON: ${line}`);
      return;
    }
    // Events the commands emit come as lines of their own; the profile commands emit none.
    if ('event' in message && !('ok' in message) && !('error' in message)) return;
    const waiting = this.pending.shift();
    if (!waiting) this.fail(`dezavu-invoke answered with nothing asked: ${line}`);
    else if ('error' in message) waiting.reject(message.error);
    else waiting.resolve(message.ok);
  }

  fail(text) {
    this.ended ??= text;
    for (const waiting of this.pending.splice(0)) waiting.reject(new Error(text));
  }

  call(name, payload) {
    if (this.ended) return Promise.reject(new Error(this.ended));
    return new Promise((resolve, reject) => {
      this.pending.push({ resolve, reject });
      this.child.stdin.write(`${name} ${JSON.stringify(payload ?? {})}\n`);
    });
  }

  async close() {
    this.child.stdin.end();
    const timer = setTimeout(() => this.child.kill('SIGKILL'), CLOSE_GRACE_MS);
    await this.exited;
    clearTimeout(timer);
  }
}

/** The real profile store of one fake shell: a temporary data folder and the child that serves it. */
export class NativeProfiles {
  constructor({ profiles, activeProfileId, sessions, configs }) {
    this.folder = mkdtempSync(join(tmpdir(), 'dezavu-e2e-shell-'));
    try {
      seedProfiles(join(this.folder, 'home'), { profiles, activeProfileId, configs });
      this.repl = new InvokeRepl(this.folder);
    } catch (error) {
      rmSync(this.folder, { recursive: true, force: true });
      throw error;
    }
    this.ready = Promise.all(
      Object.entries(sessions).map(([profileId, session]) =>
        this.repl.call('qz_profile_set_session', { ...session, profileId }).catch((error) => {
          throw new Error(`the seeded session of ${profileId} was refused: ${error?.message ?? error}`);
        }),
      ),
    );
    // Waited for by every call; marked handled here so a refused seed is reported there, not as a stray failure.
    this.ready.catch(() => undefined);
  }

  async call(name, payload) {
    await this.ready;
    return this.repl.call(name, payload);
  }

  async close() {
    await this.ready.catch(() => undefined);
    await this.repl.close();
    rmSync(this.folder, { recursive: true, force: true });
  }
}
