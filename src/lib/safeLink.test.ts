import { isSafeExternalUrl, openSafeLink, safeExternalUrl, WEB_LINK_SCHEMES } from './safeLink';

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
  expect(open).not.toHaveBeenCalled();
  const popup = {
    opener: {},
    close: vi.fn(),
    get location(): { href: string } {
      throw new Error('navigation refused');
    },
  };
  open.mockReturnValue(popup as unknown as Window);
  expect(openSafeLink('https://example.org')).toBe('blocked');
  expect(popup.close).toHaveBeenCalled();
});
