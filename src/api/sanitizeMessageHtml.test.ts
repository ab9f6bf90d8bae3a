import { sanitizeMessageHtml } from './sanitizeMessageHtml';
import cases from './sanitizeMessageHtml.cases.json';

// The same table runs in Chromium (e2e/browser/sanitizer.test.mjs); here it runs on jsdom's parser.
describe('sanitizeMessageHtml', () => {
  test.each(cases)('$name', ({ input, options, output }: { input: string; options?: object; output: string }) => {
    expect(sanitizeMessageHtml(input, options)).toBe(output);
  });

  test('without an HTML parser the whole input is escaped', () => {
    vi.stubGlobal('DOMParser', undefined);
    try {
      expect(sanitizeMessageHtml(`<b title='x'>"a" & b</b>`)).toBe(
        '&lt;b title=&#039;x&#039;&gt;&quot;a&quot; &amp; b&lt;/b&gt;',
      );
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
