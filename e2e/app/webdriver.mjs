// A small WebDriver client for WebKitWebDriver driving the real DE Zavu executable.
import { spawn } from 'node:child_process';
import net from 'node:net';

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(predicate, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await predicate();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what}: ${last instanceof Error ? last.message : JSON.stringify(last)}`);
}

export class Driver {
  constructor(port, process) {
    this.base = `http://127.0.0.1:${port}`;
    this.process = process;
    this.log = '';
  }

  static async start(env) {
    // The port is only free when picked: another process may take it before the driver binds it, and then
    // the driver exits at once. Such a start is tried again on another port.
    for (let attempt = 1; ; attempt += 1) {
      const port = await freePort();
      const child = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
      const driver = new Driver(port, child);
      child.stdout.on('data', (d) => (driver.log += d));
      child.stderr.on('data', (d) => (driver.log += d));
      const up = await waitFor(
        async () =>
          child.exitCode !== null ||
          child.signalCode !== null ||
          (await fetch(`${driver.base}/status`).then((r) => r.ok)),
        { what: 'WebKitWebDriver', timeout: 60000 },
      );
      if (up && child.exitCode === null && child.signalCode === null) return driver;
      driver.stop();
      if (attempt === 3) throw new Error(`WebKitWebDriver ended at start-up:\n${driver.log}`);
    }
  }

  async request(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      signal: AbortSignal.timeout(60000),
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json().catch(() => ({}));
    if (!response.ok) {
      const value = json.value || {};
      throw new Error(`${method} ${path}: ${value.error || response.status} ${value.message || ''}`);
    }
    return json.value;
  }

  async newSession(binary, args = ['--automation']) {
    const value = await this.request('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    return new Session(this, value.sessionId);
  }

  stop() {
    this.process.kill('SIGTERM');
    // The browser it started inherits these pipes; a browser slow to exit must not keep the test process alive.
    this.process.stdout.destroy();
    this.process.stderr.destroy();
    this.process.unref();
  }
}

export class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }

  path(p) {
    return `/session/${this.id}${p}`;
  }

  execute(script, args = []) {
    return this.driver.request('POST', this.path('/execute/sync'), { script, args });
  }

  executeAsync(script, args = []) {
    return this.driver.request('POST', this.path('/execute/async'), { script, args });
  }

  // Runs fn(arg) in the page, awaiting what it returns; a rejection becomes an Error here.
  async run(fn, arg) {
    const answer = await this.executeAsync(
      `const done = arguments[arguments.length - 1];
       Promise.resolve((${fn.toString()})(arguments[0])).then(
         (value) => done({ value }), (error) => done({ error: String(error) }));`,
      [arg],
    );
    if (answer?.error) throw new Error(answer.error);
    return answer?.value;
  }

  // Runs invoke() in the page; answers {ok: value} or {error: text}.
  invoke(name, payload, headers) {
    return this.executeAsync(
      `const [name, payload, headers, done] = arguments;
       const ipc = window.__DEZAVU_IPC__;
       if (!ipc) { done({ error: 'no bridge' }); return; }
       let body = payload;
       if (payload && payload.__bytes) body = new Uint8Array(payload.__bytes);
       ipc.invoke(name, body, headers).then((ok) => done({ ok }), (error) => done({ error, type: typeof error }));`,
      [name, payload ?? {}, headers ?? {}],
    );
  }

  url() {
    return this.driver.request('GET', this.path('/url'));
  }

  navigate(url) {
    return this.driver.request('POST', this.path('/url'), { url });
  }

  screenshot() {
    return this.driver.request('GET', this.path('/screenshot'));
  }

  setTimeouts(ms) {
    return this.driver.request('POST', this.path('/timeouts'), { script: ms, pageLoad: ms, implicit: 0 });
  }

  async close() {
    try {
      await this.driver.request('DELETE', this.path(''));
    } catch {
      // the application may already be gone
    }
  }
}
