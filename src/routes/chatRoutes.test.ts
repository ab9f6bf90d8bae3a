import {
  buildChatLink,
  buildRouteHash,
  clearJoinRoute,
  isUrlStateEnabled,
  parseChatRoute,
  readBootJoinTarget,
  readBootRoute,
  resetRouteStateForTests,
  stripLegacyRouteParams,
  writeRouteHash,
  type ChatRoute,
} from './chatRoutes';
import { setChatRuntime } from '../platform/runtime/chatRuntime';

const KEY = 'SESSION-abc';

/** Runs `body` with only the given runtime configured (other test files may have left one behind). */
function withRuntime(runtime: Record<string, unknown>, body: () => void): void {
  const saved = { config: window.QZ_CHAT_CONFIG, runtime: window.QZ_CHAT_RUNTIME };
  window.QZ_CHAT_CONFIG = undefined;
  window.QZ_CHAT_RUNTIME = runtime;
  try {
    setChatRuntime();
    body();
  } finally {
    window.QZ_CHAT_CONFIG = saved.config;
    window.QZ_CHAT_RUNTIME = saved.runtime;
    setChatRuntime();
  }
}

function goTo(url: string): void {
  window.history.replaceState(null, '', url);
  resetRouteStateForTests();
}

afterEach(() => goTo('/'));

describe('parseChatRoute', () => {
  it.each<[string, ChatRoute]>([
    [`#/c/${KEY}/m/42?tab=files&via=email`, { kind: 'chat', address: KEY, messageId: 42, tab: 'files', via: 'email' }],
    [`#/c/${KEY}?dialog=`, { kind: 'chat', address: KEY, messageId: null, tab: null, via: null, dialog: '' }],
    [`#/c/${KEY}/m/0`, { kind: 'chat', address: KEY, messageId: null, tab: null, via: null }],
    [`#/c/${KEY}/M/abc`, { kind: 'chat', address: KEY, messageId: null, tab: null, via: null }],
    [`#/c/${KEY}/m/12x`, { kind: 'chat', address: KEY, messageId: 12, tab: null, via: null }],
    ['#/c/', { kind: 'empty' }],
    ['#/c', { kind: 'empty' }],
    ['', { kind: 'empty' }],
    ['#', { kind: 'empty' }],
    ['#/groups', { kind: 'section', section: 'groups' }],
    ['#/Unread', { kind: 'section', section: 'unread' }],
    ['#/groups/@team', { kind: 'chat', address: '@team', messageId: null, tab: null, via: null }],
    ['#/groups/@team/m/5', { kind: 'chat', address: '@team', messageId: 5, tab: null, via: null }],
    ['#/@team', { kind: 'chat', address: '@team', messageId: null, tab: null, via: null }],
    ['#/hello%20world', { kind: 'empty' }],
    ['#/mail:smtp:42', { kind: 'chat', address: 'mail:smtp:42', messageId: null, tab: null, via: null }],
    ['#/join/i:abcdef', { kind: 'join', address: 'i:abcdef' }],
    ['#/join/%40team', { kind: 'join', address: '@team' }],
    ['#/join', { kind: 'empty' }],
    ['#/c/a%20b%2Fc', { kind: 'chat', address: 'a b/c', messageId: null, tab: null, via: null }],
    ['#/c/%E0%A4%A', { kind: 'chat', address: '%E0%A4%A', messageId: null, tab: null, via: null }],
  ])('%s', (hash, route) => {
    expect(parseChatRoute(hash)).toEqual(route);
  });
});

describe('buildRouteHash', () => {
  it.each<[ChatRoute, string]>([
    [{ kind: 'section', section: 'bots' }, '#/bots'],
    [{ kind: 'join', address: '@team' }, '#/join/@team'],
    [{ kind: 'chat', address: 'a b/c', messageId: null, tab: null, via: null }, '#/c/a%20b%2Fc'],
    [{ kind: 'chat', address: '@team:42', messageId: 7, tab: null, via: null }, '#/c/@team:42/m/7'],
    [
      { kind: 'chat', address: KEY, messageId: 0, tab: 'files', via: 'a b', dialog: 'd&1' },
      `#/c/${KEY}?tab=files&via=a+b&dialog=d%261`,
    ],
    [{ kind: 'chat', address: KEY, messageId: null, tab: '', via: null, dialog: '' }, `#/c/${KEY}`],
    [{ kind: 'empty' }, ''],
  ])('%j → %s', (route, hash) => {
    expect(buildRouteHash(route)).toBe(hash);
  });

  it.each<ChatRoute>([
    { kind: 'chat', address: KEY, messageId: 42, tab: 'files', via: 'email', dialog: 'x y' },
    { kind: 'chat', address: 'a b/c?d#e%f', messageId: null, tab: null, via: 'v' },
    { kind: 'chat', address: '@team:42', messageId: 3, tab: 'меню', via: null },
    { kind: 'chat', address: 'extchat:tg:bot:-:chat:1:2', messageId: null, tab: null, via: null },
    { kind: 'join', address: 'i:tok en' },
    { kind: 'section', section: 'unread' },
  ])('round trip %j', (route) => {
    expect(parseChatRoute(buildRouteHash(route))).toEqual(route);
  });
});

describe('start route and URL state mode', () => {
  it('a hash route wins over legacy parameters', () => {
    goTo(`/?dezavu_session=SESSION-old#/c/${KEY}`);
    expect(readBootRoute()).toEqual({
      route: { kind: 'chat', address: KEY, messageId: null, tab: null, via: null },
      legacyTarget: null,
      fromLegacy: false,
    });
  });

  it.each([
    ['/?invite=tok123&dezavu_session=SESSION-x', { kind: 'join', address: 'i:tok123' }, null],
    ['/app/invite/tok%20en', { kind: 'join', address: 'i:tok en' }, null],
    ['/#foo&invite=abc', { kind: 'join', address: 'i:abc' }, null],
    ['/?group=@Team', { kind: 'join', address: '@team' }, null],
    ['/@Team_1', { kind: 'join', address: '@team_1' }, null],
    ['/#g=@Grp', { kind: 'join', address: '@grp' }, null],
    ['/?dezavu_session=SESSION-x', { kind: 'chat', address: 'SESSION-x', messageId: null, tab: null, via: null }, null],
    ['/?dezavu_person_id=%2012', { kind: 'empty' }, { via: 'person_id', value: '12' }],
    ['/?dezavu_user_id=7', { kind: 'empty' }, { via: 'user_id', value: '7' }],
  ])('%s', (url, route, legacyTarget) => {
    goTo(url);
    expect(readBootRoute()).toEqual({ route, legacyTarget, fromLegacy: true });
  });

  it('the start route is computed once', () => {
    goTo('/?invite=tok123');
    const first = readBootRoute();
    window.history.replaceState(null, '', '/#/groups');
    expect(readBootRoute()).toBe(first);
    expect(readBootJoinTarget()).toEqual({ kind: 'invite', token: 'tok123' });
  });

  it.each([
    ['/', true],
    ['/?dezavu_url_state=0', false],
    ['/?hide_chat_list=yes', false],
    ['/?hide_chat_list=yes&dezavu_url_state=on', true],
    ['/?dezavu_runtime_target=widget', false],
  ])('isUrlStateEnabled at %s is %s', (url, enabled) => {
    goTo(url);
    expect(isUrlStateEnabled()).toBe(enabled);
  });

  it('inside a frame URL state mode is off unless the parameter says true', () => {
    const top = vi.spyOn(window, 'top', 'get').mockReturnValue({} as Window);
    try {
      goTo('/');
      expect(isUrlStateEnabled()).toBe(false);
      goTo('/?dezavu_url_state=true');
      expect(isUrlStateEnabled()).toBe(true);
    } finally {
      top.mockRestore();
    }
  });
});

describe('the address bar', () => {
  it('strips legacy parameters, the group path and a legacy hash, keeping the rest', () => {
    goTo('/app/@team_x/?invite=1&keep=2&dezavu_user=3#g=@a');
    stripLegacyRouteParams();
    expect(window.location.pathname + window.location.search + window.location.hash).toBe('/app?keep=2');
    goTo('/invite/abc?x=1#/c/SESSION-a');
    stripLegacyRouteParams();
    expect(window.location.pathname + window.location.search + window.location.hash).toBe('/?x=1#/c/SESSION-a');
  });

  it('clearJoinRoute removes a join hash', () => {
    goTo('/p#/join/@team');
    clearJoinRoute();
    expect(window.location.href).toBe(`${window.location.origin}/p`);
  });

  it('writeRouteHash writes only in URL state mode', () => {
    goTo('/p');
    writeRouteHash({ kind: 'chat', address: KEY, messageId: 5, tab: null, via: null });
    expect(window.location.hash).toBe(`#/c/${KEY}/m/5`);
    goTo('/p?dezavu_url_state=0');
    writeRouteHash({ kind: 'section', section: 'bots' });
    expect(window.location.hash).toBe('');
  });

  it('buildChatLink is the page origin and path with the chat hash when no web origin is configured', () => {
    goTo('/app/index.html?x=1#/groups');
    withRuntime({}, () => {
      expect(buildChatLink('@team', 42, 'mail')).toBe(
        `${window.location.origin}/app/index.html#/c/@team/m/42?via=mail`,
      );
      expect(buildChatLink('  ')).toBe('');
    });
  });

  it("buildChatLink stands on the backend's web origin, never on the page's own scheme", () => {
    goTo('/app/index.html');
    withRuntime({ locationOrigin: 'https://chat.example.org/' }, () =>
      expect(buildChatLink('SESSION-1', 7)).toBe('https://chat.example.org/#/c/SESSION-1/m/7'),
    );
    // A configured origin that is no web address does not count.
    withRuntime({ locationOrigin: 'dezavu://dezavu.localhost' }, () =>
      expect(buildChatLink('SESSION-1')).toBe(`${window.location.origin}/app/index.html#/c/SESSION-1`),
    );
  });
});
