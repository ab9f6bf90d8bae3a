import { isSafeExternalUrl, openSafeLink, safeExternalUrl, setExternalOpener, WEB_LINK_SCHEMES } from './safeLink';

afterEach(() => vi.restoreAllMocks());

it.each([
  ['https://example.org/x', 'https://example.org/x'],
  ['  http://example.org ', 'http://example.org/'],
  ['/path?a=1', 'https://page.example/path?a=1'],
  ['mailto:a@example.org', 'mailto:a@example.org'],
  ['tel:+123', 'tel:+123'],
  ['tg://resolve?domain=bot', 'tg://resolve?domain=bot'],
  ['javascript:alert(1)', null],
  ['java\tscript:alert(1)', null],
  [' JAVASCRIPT:alert(1)', null],
  ['data:text/html,<b>x</b>', null],
  ['file:///etc/passwd', null],
  ['', null],
  [42, null],
])('%j is resolved to %j', (link, expected) => {
  expect(safeExternalUrl(link, { base: 'https://page.example/chat' })).toBe(expected);
});

it('narrowed schemes refuse the others and nothing unsafe reaches a window', () => {
  expect(isSafeExternalUrl('mailto:a@example.org', { schemes: WEB_LINK_SCHEMES })).toBe(false);
  const open = vi.spyOn(window, 'open');
  expect(openSafeLink('javascript:alert(1)')).toBe('invalid');
  expect(openSafeLink('mailto:a@example.org', { schemes: WEB_LINK_SCHEMES })).toBe('invalid');
  expect(open).not.toHaveBeenCalled();
});

it('a link opens at its checked address in one step, with neither opener nor referrer', () => {
  // A window that opens blank and is sent on afterwards is never made: hosts refuse blank windows.
  const open = vi.spyOn(window, 'open').mockReturnValue(null);
  expect(openSafeLink(' https://example.org/a b ')).toBe('opened');
  expect(open.mock.calls).toEqual([['https://example.org/a%20b', '_blank', 'noopener,noreferrer']]);
  open.mockImplementation(() => {
    throw new Error('refused');
  });
  expect(openSafeLink('https://example.org')).toBe('blocked');
});

describe('an installed opener', () => {
  afterEach(() => setExternalOpener(null));

  it.each([
    [true, 'opened'],
    [false, 'blocked'],
  ])('answering %s makes the link %s; the page opens no window itself', (answer, outcome) => {
    const open = vi.spyOn(window, 'open');
    const opener = vi.fn(() => answer);
    setExternalOpener(opener);
    expect(openSafeLink('mailto:a@example.org')).toBe(outcome);
    expect(openSafeLink('file:///etc/passwd')).toBe('invalid');
    expect(opener.mock.calls).toEqual([['mailto:a@example.org']]);
    expect(open).not.toHaveBeenCalled();
  });
});
