import { dropListSnapshots } from '../ChatList/state/startSnapshot';
import { localStore } from '../../lib/storage';
import { profileStorageKey } from '../../platform/storage/profileStorage';
import { captureShell } from './capture';
import {
  dismissStartPaint,
  resetStartPaintForTests,
  revealStartPaint,
  showStartPaint,
  START_PAINT_ELEMENT_ID,
  START_PAINT_LIMIT_MS,
  startPaintShown,
} from './handOver';
import { START_PAINT_KEY, START_PAINT_MAX_CHARS, startPaintFor, writeStartPaint } from '../../store/startPaintRecord';
import { buildPaintTree, type PaintNode } from './paintTree';

const NOW = 1_750_000_000_000;
const NS = 'profile.p-a0000001';
const ROWS: PaintNode = [
  'div',
  { class: 'qz-chat-list' },
  [
    ['div', { class: 'qz-chat-list__header' }, [['h2', { class: 'qz-chat-list__title' }, ['Чаты']]]],
    ['div', { class: 'qz-chat-row' }, [['span', { class: 'qz-chat-row__name' }, ['Анна']]]],
  ],
];

const bootstrap = (overrides: Record<string, unknown> = {}, runtime: Record<string, unknown> = {}) => ({
  activeProfileId: 'p-a0000001',
  needsProfile: false,
  activeRuntime: { profileId: 'p-a0000001', storageNamespace: NS, sessionToken: 'S1', ...runtime },
  ...overrides,
});

const record = (overrides: Record<string, unknown> = {}) => ({
  version: 1,
  savedAt: NOW - 1000,
  namespace: NS,
  profileId: 'p-a0000001',
  personId: 7,
  tree: ROWS,
  ...overrides,
});

function store(paint: unknown, person: string | null = '7', namespace = NS) {
  localStore.set(
    profileStorageKey(namespace, START_PAINT_KEY),
    typeof paint === 'string' ? paint : JSON.stringify(paint),
  );
  if (person !== null) localStore.set(profileStorageKey(namespace, 'qz_me_person_id'), person);
}

beforeEach(() => {
  localStorage.clear();
  resetStartPaintForTests();
  document.body.replaceChildren();
});

describe('who may see the stored paint', () => {
  it.each([
    ['the same profile, its saved session and person', bootstrap(), record(), '7', true],
    [
      'an authorization token is a saved session too',
      bootstrap({}, { sessionToken: null, authorizationToken: 'A' }),
      record(),
      '7',
      true,
    ],
    [
      'no saved session (signed out)',
      bootstrap({}, { sessionToken: null, authorizationToken: '' }),
      record(),
      '7',
      false,
    ],
    ['no active runtime', bootstrap({ activeRuntime: null }), record(), '7', false],
    ['the profile screen is asked for', bootstrap({ needsProfile: true }), record(), '7', false],
    ['another person signed in last', bootstrap(), record(), '8', false],
    ['no person known', bootstrap(), record(), null, false],
    ['drawn for another profile', bootstrap(), record({ profileId: 'p-b0000002' }), '7', false],
    ['drawn under another namespace', bootstrap(), record({ namespace: 'profile.p-b0000002' }), '7', false],
    ['the active profile is another one', bootstrap({ activeProfileId: 'p-b0000002' }), record(), '7', false],
    ['too old', bootstrap(), record({ savedAt: NOW - 1_209_600_000 }), '7', false],
    ['saved in the future', bootstrap(), record({ savedAt: NOW + 1 }), '7', false],
    ['another version', bootstrap(), record({ version: 2 }), '7', false],
    ['no tree', bootstrap(), record({ tree: 'text' }), '7', false],
  ])('%s', (_name, boot, paint, person, shown) => {
    store(paint, person);
    expect(startPaintFor(boot, localStore, NOW) !== null).toBe(shown);
  });

  it.each([
    ['malformed JSON', '{"version":1,'],
    ['not an object', '[1,2]'],
    ['over the size cap', JSON.stringify(record({ pad: 'x'.repeat(START_PAINT_MAX_CHARS) }))],
  ])('ignores a stored paint that is %s', (_name, text) => {
    store(text);
    expect(startPaintFor(bootstrap(), localStore, NOW)).toBeNull();
  });

  it('another profile never reads this profile’s paint', () => {
    store(record());
    const other = bootstrap(
      { activeProfileId: 'p-b0000002' },
      { profileId: 'p-b0000002', storageNamespace: 'profile.p-b0000002' },
    );
    localStore.set(profileStorageKey('profile.p-b0000002', 'qz_me_person_id'), '7');
    expect(startPaintFor(other, localStore, NOW)).toBeNull();
  });

  it('an oversized paint is not stored and the older one goes', () => {
    store(record());
    const huge = record({ tree: ['div', {}, ['x'.repeat(START_PAINT_MAX_CHARS)]] }) as Parameters<
      typeof writeStartPaint
    >[0];
    expect(writeStartPaint(huge)).toBe(false);
    expect(localStore.get(profileStorageKey(NS, START_PAINT_KEY))).toBeNull();
  });

  it('goes with the list snapshots when the session is found invalid', async () => {
    store(record());
    await dropListSnapshots(NS);
    expect(localStore.get(profileStorageKey(NS, START_PAINT_KEY))).toBeNull();
  });
});

describe('building the stored tree', () => {
  it('puts texts in as text and leaves out what is not allowed', () => {
    const built = buildPaintTree([
      'div',
      { class: 'qz-a', onclick: 'alert(1)', id: 'x', style: 'width:10px;background:url(http://x/y.png);--qz-w:4px' },
      [
        '<img src=x onerror="alert(1)">',
        ['script', {}, ['alert(1)']],
        ['img', { src: 'http://example.com/a.png' }, []],
        ['a', { href: 'javascript:alert(1)' }, ['link']],
        ['iframe', { src: 'http://example.com' }, []],
        [
          'span',
          { 'data-qzchat-row-key': 'S-1', 'data-state': 'open', title: 'x', style: 'color:expression(1)' },
          ['ok'],
        ],
        [
          'svg',
          { viewBox: '0 0 24 24', onload: 'alert(1)' },
          [
            ['use', { href: '#x' }, []],
            ['path', { d: 'M1 2L3 4', fill: 'url(#g)' }, []],
          ],
        ],
      ],
    ]);
    expect(built?.outerHTML).toBe(
      '<div class="qz-a" style="width: 10px; --qz-w: 4px;">&lt;img src=x onerror="alert(1)"&gt;' +
        '<span data-state="open">ok</span><svg viewBox="0 0 24 24"><path d="M1 2L3 4"></path></svg></div>',
    );
  });

  it.each([
    ['not a tree', { tag: 'div' }],
    ['a tag that is not allowed at its root', ['script', {}, []]],
    ['more nodes than allowed', ['div', {}, Array.from({ length: 4000 }, () => 'x')]],
  ])('builds nothing from %s', (_name, tree) => {
    expect(buildPaintTree(tree)).toBeNull();
  });
});

describe('on the page', () => {
  it('shows the list inert with its updating notice, and goes for good when the application takes over', () => {
    expect(showStartPaint(ROWS)).toBe(true);
    const layer = document.getElementById(START_PAINT_ELEMENT_ID);
    expect(layer?.hasAttribute('inert')).toBe(true);
    expect(layer?.querySelector('.qz-chat-list__header [role="status"]')?.textContent).toBe('Обновляем список…');
    dismissStartPaint();
    expect(document.getElementById(START_PAINT_ELEMENT_ID)).toBeNull();
    expect(showStartPaint(ROWS)).toBe(false);
  });

  it('a revealed paint the application never takes over leaves by itself', () => {
    vi.useFakeTimers();
    try {
      expect(showStartPaint(ROWS)).toBe(true);
      revealStartPaint();
      expect(document.getElementById(START_PAINT_ELEMENT_ID)?.style.visibility).toBe('');
      vi.advanceTimersByTime(START_PAINT_LIMIT_MS - 1);
      expect(startPaintShown()).toBe(true);
      vi.advanceTimersByTime(1);
      expect(startPaintShown()).toBe(false);
      expect(document.getElementById(START_PAINT_ELEMENT_ID)).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows nothing from a tree without chat rows', () => {
    expect(showStartPaint(['div', { class: 'qz-chat-list' }, [['div', { class: 'qz-chat-list__header' }, []]]])).toBe(
      false,
    );
    expect(document.getElementById(START_PAINT_ELEMENT_ID)).toBeNull();
  });
});

describe('drawing it from the shell', () => {
  const rowAt = (top: number, name: string) =>
    `<div role="listitem" data-top="${top}"><div class="qz-chat-row qz-chat-row--active qz-chat-row--unread" data-qzchat-row-key="${name}">` +
    `<span class="qz-chat-row__name">${name}</span><button class="qz-chat-row__menu-button">…</button></div></div>`;

  function shell(scrollTop = 0, chat = '<div data-chat-status="open"><p>Сообщение</p></div>') {
    document.body.innerHTML =
      '<div id="DeZavuRoot"><div class="qz-desktop-shell"><nav><button data-rail-key="dialogs" aria-current="page" ' +
      'onclick="x()">Диалоги</button></nav><div class="qz-chat-list"><div class="qz-chat-list__header">' +
      '<h2 class="qz-chat-list__title">Чаты</h2></div><div class="qz-chat-list__scroll" data-qzchat-chat-list-scroll="true" data-bottom="300">' +
      `${rowAt(0, 'S-1')}${rowAt(100, 'S-2')}${rowAt(320, 'S-3')}</div></div>` +
      `<section class="qz-workspace__chat">${chat}</section></div></div>`;
    const scroll = document.querySelector('[data-qzchat-chat-list-scroll]') as HTMLElement;
    scroll.scrollTop = scrollTop;
  }

  beforeEach(() => {
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
      const holder = this.closest('[data-top]');
      const top = Number(holder?.getAttribute('data-top') ?? 0);
      const bottom = Number(this.getAttribute('data-bottom') ?? top + 80);
      return { top, bottom } as DOMRect;
    });
  });
  afterEach(() => vi.restoreAllMocks());

  it('keeps the rows in view, not the open chat, the menu, the row states or the scripts’ handles', () => {
    shell();
    const html = buildPaintTree(captureShell())?.outerHTML ?? '';
    expect(html).toContain('S-1');
    expect(html).toContain('S-2');
    expect(html).not.toContain('S-3');
    expect(html).not.toContain('Сообщение');
    expect(html).not.toMatch(/menu-button|--active|data-qzchat-row-key|onclick|aria-current/);
    expect(html).toContain('qz-chat-row qz-chat-row--unread');
  });

  it('keeps the chat pane’s empty state, and draws nothing while the list is scrolled', () => {
    shell(0, '<div data-chat-status="empty"><h2>Выберите чат</h2></div>');
    expect(buildPaintTree(captureShell())?.outerHTML).toContain('Выберите чат');
    shell(40);
    expect(captureShell()).toBeNull();
  });
});
