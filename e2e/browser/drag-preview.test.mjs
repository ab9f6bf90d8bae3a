// The drag image drawn by Chromium's canvas: the pixel buffer the shell receives and a few pixels of it.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';
import ts from 'typescript';
import { openBrowser } from '../lib/browser.mjs';

const FOLDER = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src', 'desktop', 'filedrag');
const transpile = (name) =>
  ts.transpileModule(readFileSync(join(FOLDER, name), 'utf8'), {
    compilerOptions: { target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.ESNext },
  }).outputText;

test('the drag preview is 288 × 64 RGBA: 73,728 bytes', async () => {
  const sources = { preview: transpile('preview.ts'), texts: transpile('texts.ts') };
  const browser = await openBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto('about:blank');
    const result = await page.evaluate(async ({ preview, texts }) => {
      const blobUrl = (text) => URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
      const url = blobUrl(preview.replace("'./texts'", `'${blobUrl(texts)}'`));
      const { renderDragPreview, fitTitle } = await import(url);
      const pixel = (preview, x, y) => preview.rgba.slice((y * preview.width + x) * 4, (y * preview.width + x) * 4 + 4);
      const one = renderDragPreview(['a-very-long-report-name-that-does-not-fit-at-all-in-the-card.pdf']);
      const many = renderDragPreview(['a.txt', 'b.txt', 'c.txt']);
      const ctx = document.createElement('canvas').getContext('2d');
      ctx.font = '600 13px Segoe UI';
      const fitted = fitTitle(
        'a-very-long-report-name-that-does-not-fit-at-all-in-the-card.pdf',
        (t) => ctx.measureText(t).width <= 215,
      );
      return {
        size: [one.width, one.height, one.rgba.length, many.rgba.length],
        bytes: one.rgba.every((v) => Number.isInteger(v) && v >= 0 && v <= 255),
        background: pixel(one, 150, 58),
        badge: pixel(one, 30, 50),
        corner: pixel(one, 0, 0),
        differs: one.rgba.some((v, i) => v !== many.rgba[i]),
        fitted,
        fittedWidth: ctx.measureText(fitted).width,
      };
    }, sources);
    assert.deepEqual(result.size, [288, 64, 73_728, 73_728]);
    assert.equal(result.bytes, true);
    assert.deepEqual(result.background, [0xf6, 0xfa, 0xfb, 255]);
    assert.deepEqual(result.badge, [0x08, 0x7c, 0x92, 255]);
    assert.equal(result.corner[3], 0, 'the rounded corner stays transparent');
    assert.equal(result.differs, true);
    assert.match(result.fitted, /^a-very-long.*….pdf$/);
    assert.ok(result.fittedWidth <= 215);
  } finally {
    await browser.close();
  }
});
