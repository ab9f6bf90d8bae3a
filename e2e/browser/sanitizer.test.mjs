// The message HTML sanitiser's edge table in Chromium, whose parser and serialiser are the ones the page uses.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { openBrowser } from '../lib/browser.mjs';

const API = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src', 'api');
const cases = JSON.parse(readFileSync(join(API, 'sanitizeMessageHtml.cases.json'), 'utf8'));
const source = ts.transpileModule(readFileSync(join(API, 'sanitizeMessageHtml.ts'), 'utf8'), {
  compilerOptions: { target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.ESNext },
}).outputText;

test('the sanitiser edge table in Chromium; nothing it lets through runs', async () => {
  const browser = await openBrowser();
  try {
    const page = await browser.context.newPage();
    const dialogs = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    await page.goto('about:blank');
    const results = await page.evaluate(
      async ({ source, cases }) => {
        const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        const { sanitizeMessageHtml } = await import(url);
        const host = document.createElement('div');
        document.body.append(host);
        return cases.map(({ input, options }) => {
          const output = sanitizeMessageHtml(input, options);
          // Inserted the way the timeline inserts it: as live markup.
          host.innerHTML = output;
          for (const element of host.querySelectorAll('img, a')) element.dispatchEvent(new Event('error'));
          for (const link of host.querySelectorAll('a')) link.dispatchEvent(new MouseEvent('mouseover'));
          return output;
        });
      },
      { source, cases },
    );
    cases.forEach(({ name, output }, index) => assert.equal(results[index], output, name));
    // Images load asynchronously: give a refused one the chance to fire its handler before looking.
    await page.waitForLoadState('load');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    assert.deepEqual(dialogs, []);
  } finally {
    await browser.close();
  }
});
