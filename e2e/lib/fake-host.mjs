// A stand-in for the desktop shell: the host bridge's commands answered from an in-memory profile store.
// State lives in Node, so it survives page reloads like the real shell's files do.
import { createHash } from 'node:crypto';

const AUTH_PREFIX = 'dzat_';
const install = {
  mode: 'installed',
  configRoot: '/home/u/.config/dezavu',
  dataRoot: '/home/u/.config/dezavu',
  cacheRoot: '/home/u/.cache/dezavu',
  profilesRoot: '/home/u/.config/dezavu/profiles',
  sessionsRoot: '/home/u/.config/dezavu/sessions',
};

function originOf(text) {
  const value = /^https?:\/\//i.test(text.trim()) ? text.trim() : `https://${text.trim()}`;
  return new URL(value).origin;
}

function hostFromConfig(content) {
  if (!content) return null;
  try {
    const parsed = JSON.parse(content);
    return parsed?.backend?.host ?? null;
  } catch {
    const match = /^\s*host:\s*["']?([^"'\s]+)/m.exec(content);
    return match ? match[1] : null;
  }
}

export class FakeHost {
  constructor({
    profiles = [],
    activeProfileId = null,
    sessions = {},
    configs = {},
    bootstrapError = null,
    update = null,
  } = {}) {
    this.profiles = profiles;
    // The updater's offer ({version, currentVersion, body, date}) or null; a download waits in `pendingUpdate`
    // until the test settles it, sending progress notices to `pendingUpdate.channel` meanwhile.
    this.update = update;
    this.pendingUpdate = null;
    this.activeProfileId = activeProfileId;
    this.sessions = sessions;
    this.configs = configs;
    this.bootstrapError = bootstrapError;
    this.calls = [];
    this.maximized = false;
    this.clock = 1_700_000_000_000;
  }

  callsOf(name) {
    return this.calls.filter((call) => call.name === name);
  }

  runtimeOf(profile) {
    const session = this.sessions[profile.id];
    const runtime = {
      apiBaseUrl: profile.origin,
      apiPrefix: '/api/Chat',
      locationOrigin: profile.origin,
      profileId: profile.id,
      storageNamespace: `profile.${profile.id}`,
      target: 'desktop',
      wsBaseUrl: profile.origin,
      wsHeaders: { Origin: profile.origin },
      wsPath: '/ws',
      wsSessionMode: 'query',
      wsTransport: 'auto',
    };
    if (session?.sessionToken) runtime.sessionToken = session.sessionToken;
    if (session?.authorizationToken) runtime.authorizationToken = session.authorizationToken;
    return runtime;
  }

  view() {
    const profile = this.profiles.find((p) => p.id === this.activeProfileId) ?? null;
    if (!profile) return { activeProfile: null, activeRuntime: null, activeConfig: null, source: null };
    const config = this.configs[profile.id] ?? {};
    return {
      activeProfile: profile,
      activeRuntime: this.runtimeOf(profile),
      activeConfig: {
        source: `${install.profilesRoot}/${profile.id}/qz.cfg.yaml`,
        runtime: this.runtimeOf(profile),
        app: {},
        telephony: null,
        raw: config,
      },
      source: `${install.profilesRoot}/${profile.id}/qz.cfg.yaml`,
    };
  }

  bootstrap() {
    return {
      install,
      profiles: this.profiles,
      activeProfileId: this.activeProfileId,
      ...this.view(),
      needsProfile: this.profiles.length === 0,
      legacyMigrated: false,
    };
  }

  profileResult(profile) {
    const { activeRuntime, activeConfig, source } = this.view();
    return {
      install,
      profile,
      profiles: this.profiles,
      activeProfileId: this.activeProfileId,
      activeRuntime,
      activeConfig,
      source,
    };
  }

  upsert(origin, source, configContent) {
    const id = `p-${createHash('sha256').update(origin).digest('hex').slice(0, 12)}`;
    const now = String((this.clock += 60_000));
    let profile = this.profiles.find((p) => p.id === id);
    let title = origin.replace(/^https?:\/\//, '');
    try {
      title = JSON.parse(configContent ?? '')?.profile?.title ?? title;
    } catch {
      /* YAML */
    }
    if (profile) Object.assign(profile, { source, updatedAt: now, title });
    else {
      profile = { id, title, origin, source, createdAt: now, updatedAt: now, lastUser: null };
      this.profiles.push(profile);
    }
    try {
      this.configs[id] = JSON.parse(configContent ?? '{}');
    } catch {
      this.configs[id] = { yaml: configContent };
    }
    return profile;
  }

  handle(name, payload) {
    this.calls.push({ name, payload });
    const profile = (id) => {
      const found = this.profiles.find((p) => p.id === id);
      if (!found) throw 'Профиль не найден';
      return found;
    };
    switch (name) {
      case 'qz_desktop_bootstrap':
        if (this.bootstrapError) throw this.bootstrapError;
        return this.bootstrap();
      case 'qz_profile_create_from_url': {
        const origin = originOf(hostFromConfig(payload.configContent) ?? payload.url);
        if (/localhost|127\.0\.0\.1/.test(origin)) throw 'Локальный адрес не может быть сервером';
        const created = this.upsert(
          origin,
          {
            type: payload.configContent ? 'url-config' : 'url',
            url: payload.sourceUrl ?? payload.url,
            fileName: null,
            lastHash: null,
          },
          payload.configContent,
        );
        this.activeProfileId = created.id;
        return this.profileResult(created);
      }
      case 'qz_profile_create_from_config_content': {
        const host = hostFromConfig(payload.configContent);
        if (!host) throw 'В конфигурации не найден backend.host / backend.api_base_url / chat.api_base_url';
        const created = this.upsert(
          originOf(host),
          { type: 'file', url: null, fileName: payload.sourceName.trim(), lastHash: null },
          payload.configContent,
        );
        this.activeProfileId = created.id;
        return this.profileResult(created);
      }
      case 'qz_profile_refresh_from_config_content': {
        const found = profile(payload.profileId);
        found.source = { ...found.source, type: 'url-config', url: payload.sourceUrl };
        found.updatedAt = String((this.clock += 60_000));
        return this.profileResult(found);
      }
      case 'qz_profile_set_active':
        if (!/^[A-Za-z0-9_-]{4,80}$/.test(payload.profileId)) throw 'Некорректный profileId';
        profile(payload.profileId);
        this.activeProfileId = payload.profileId;
        return this.profileResult(profile(payload.profileId));
      case 'qz_profile_delete': {
        const wasActive = this.activeProfileId === payload.profileId;
        this.profiles = this.profiles.filter((p) => p.id !== payload.profileId);
        delete this.sessions[payload.profileId];
        if (wasActive) this.activeProfileId = this.profiles[0]?.id ?? null;
        return this.bootstrap();
      }
      case 'qz_profile_get_session':
        return this.sessions[payload.profileId] ?? null;
      case 'qz_profile_set_session': {
        const found = profile(payload.profileId);
        const former = payload.replaceCredentials ? {} : (this.sessions[payload.profileId] ?? {});
        const session = {
          schemaVersion: 2,
          profileId: payload.profileId,
          sessionToken: payload.sessionToken ?? (payload.replaceCredentials ? null : (former.sessionToken ?? null)),
          authorizationToken:
            payload.authorizationToken ?? (payload.replaceCredentials ? null : (former.authorizationToken ?? null)),
          refreshToken: payload.refreshToken ?? (payload.replaceCredentials ? null : (former.refreshToken ?? null)),
          user: payload.user ?? former.user ?? null,
          updatedAt: String(this.clock),
          expiresAt: null,
        };
        if (session.sessionToken?.startsWith(AUTH_PREFIX)) {
          session.authorizationToken ??= session.sessionToken;
          session.sessionToken = null;
        }
        if (payload.user) found.lastUser = payload.user;
        this.sessions[payload.profileId] = session;
        return session;
      }
      case 'qz_profile_clear_session':
        delete this.sessions[payload.profileId];
        return null;
      case 'qz_profile_update_last_user':
        profile(payload.profileId).lastUser = payload.user ?? null;
        return this.bootstrap();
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
        return null;
      case 'plugin:window|minimize':
      case 'plugin:window|close':
      case 'plugin:window|set_title':
      case 'plugin:window|start_dragging':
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
