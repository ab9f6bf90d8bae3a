// A stand-in for the desktop shell. The profile commands go to the real native ones (a `dezavu-invoke` child over
// a temporary data folder, see native-profiles.mjs); the window, updater and resources commands are answered here.
// The data folder lives in Node, so it survives page reloads like the real shell's files do.
import { NativeProfiles } from './native-profiles.mjs';

const isProfileCommand = (name) => name === 'qz_desktop_bootstrap' || name.startsWith('qz_profile_');

export class FakeHost {
  /**
   * The starting state: `profiles` (stored records, in the shell's index form), `activeProfileId`, `sessions`
   * (per profile id, the `qz_profile_set_session` arguments that stored them), `configs` (per profile id, the
   * qz.cfg.yaml text or object; a link-only configuration by default), `bootstrapError` (the text a shell whose
   * files cannot be read answers to the bootstrap) and `update` (the updater's offer).
   */
  constructor({
    profiles = [],
    activeProfileId = null,
    sessions = {},
    configs = {},
    bootstrapError = null,
    update = null,
  } = {}) {
    this.seed = { profiles, activeProfileId, sessions, configs };
    this.native = null;
    // The updater's offer ({version, currentVersion, body, date}) or null; a download waits in `pendingUpdate`
    // until the test settles it, sending progress notices to `pendingUpdate.channel` meanwhile.
    this.update = update;
    this.pendingUpdate = null;
    this.bootstrapError = bootstrapError;
    this.calls = [];
    this.maximized = false;
  }

  callsOf(name) {
    return this.calls.filter((call) => call.name === name);
  }

  /** Seeds the shell's data folder and starts its child; fails when the seed is refused. */
  async start() {
    this.native ??= new NativeProfiles(this.seed);
    await this.native.ready;
  }

  /** Runs a real profile command without recording it (the shell starts on first use). */
  invokeNative(name, payload) {
    this.native ??= new NativeProfiles(this.seed);
    return this.native.call(name, payload ?? {});
  }

  /** The session the shell has stored for a profile, or null. */
  storedSession(profileId) {
    return this.invokeNative('qz_profile_get_session', { profileId });
  }

  /** The profile records the shell has stored. */
  async storedProfiles() {
    return (await this.invokeNative('qz_desktop_bootstrap')).profiles;
  }

  /** Ends the child and removes the data folder. */
  async close() {
    const native = this.native;
    this.native = null;
    await native?.close();
  }

  handle(name, payload) {
    this.calls.push({ name, payload });
    if (name === 'qz_desktop_bootstrap' && this.bootstrapError) return Promise.reject(this.bootstrapError);
    if (isProfileCommand(name)) return this.invokeNative(name, payload);
    switch (name) {
      case 'plugin:window|is_maximized':
        return this.maximized;
      case 'plugin:window|toggle_maximize':
      case 'plugin:window|internal_toggle_maximize':
        this.maximized = !this.maximized;
        return null;
      case 'plugin:updater|check':
        return this.update ? { rid: 1, date: null, body: null, rawJson: {}, ...this.update } : null;
      case 'plugin:updater|download_and_install':
        return new Promise((resolve, reject) => {
          this.pendingUpdate = { channel: payload.onEvent, resolve, reject };
        });
      case 'plugin:resources|close':
      case 'plugin:opener|open_url':
        return null;
      // Downloads are taken and kept in the calls; the test reports their progress ("qz-chat-download") itself.
      case 'plugin:download|start':
        return null;
      case 'plugin:window|minimize':
      case 'plugin:window|close':
      case 'plugin:window|set_title':
      case 'plugin:window|start_dragging':
        return null;
      // The page's desktop notifications: kept in the calls, shown nowhere.
      case 'plugin:notification|notify':
      case 'plugin:notification|remove_active':
        return null;
      default:
        throw `command ${name} not found`;
    }
  }
}

/** Page-side bridge: forwards every invoke to the Node binding and turns failures into error texts. */
export const BRIDGE_SCRIPT = `(() => {
  const listeners = new Map();
  let seq = 0;
  window.__DEZAVU_IPC__ = {
    windowLabel: 'main',
    invoke(name, payload, headers) {
      return window.__fakeHostInvoke(JSON.stringify({ name, payload: payload ?? null, headers: headers ?? null })).then((answer) => {
        const parsed = JSON.parse(answer);
        if (!parsed.ok) throw parsed.error;
        // Like the real host: a maximise or restore is reported as a resize of the window.
        if (/^plugin:window\\|(internal_)?toggle_maximize$/.test(name)) {
          setTimeout(() => window.__fakeHostEmit('dezavu://resize', { width: innerWidth, height: innerHeight }), 0);
        }
        return parsed.value;
      });
    },
    listen(event, handler) { const id = ++seq; listeners.set(id, { event, handler }); return id; },
    unlisten(_event, id) { listeners.delete(id); },
  };
  window.__fakeHostEmit = (event, payload) => {
    for (const [id, entry] of listeners) if (entry.event === event) entry.handler({ event, payload, id });
  };
})();`;

export async function attachFakeHost(context, host) {
  await context.exposeBinding('__fakeHostInvoke', async (_source, message) => {
    const { name, payload } = JSON.parse(message);
    try {
      const value = await host.handle(name, payload ?? {});
      return JSON.stringify({ ok: true, value: value ?? null });
    } catch (error) {
      return JSON.stringify({ ok: false, error: typeof error === 'string' ? error : String(error?.message ?? error) });
    }
  });
  await context.addInitScript(BRIDGE_SCRIPT);
}
