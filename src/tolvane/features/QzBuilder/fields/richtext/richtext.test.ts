import { afterEach, describe, expect, it, vi } from 'vitest';
import { normalizeDocument } from './document';
import { htmlToEditorJSBlocks } from './htmlToBlocks';
import { convertHtml, normalizeImportHtml, uploadImages } from './importHtml';
import { sanitizeImportHtml, sanitizeInline } from './sanitize';
import { assembleTools } from './tools';
import { loadEditorScripts } from './scripts';

describe('stored values', () => {
  it.each([
    ['JSON text of blocks', '[{"type":"paragraph","data":{"text":"a"}}]', 1],
    ['invalid JSON text', '[{"type"', 0],
    ['a document', { blocks: [{ type: 'paragraph', data: {} }], time: 1 }, 1],
    ['a wrapper whose data is a document', { data: { blocks: [{ type: 'header', data: {} }] } }, 1],
    ['a number', 5, 0],
    ['null', null, 0],
  ])('%s', (_name, value, count) => {
    expect(normalizeDocument(value).blocks).toHaveLength(count);
  });
});

describe('sanitising', () => {
  afterEach(() => {
    delete (window as unknown as Record<string, unknown>).__x;
  });

  it.each([
    ['unquoted handler', '<a href="https://a.example" onclick=alert(1)>x</a>', /onclick/],
    ['script scheme', '<a href="javascript:alert(1)">x</a>', /javascript/i],
    ['entity-obfuscated scheme', '<a href="jav&#x61;script&colon;alert(1)">x</a>', /script/i],
    ['tab inside the scheme', '<a href="java\tscript:alert(1)">x</a>', /script/i],
    ['data address', '<a href="data:text/html,<b>x</b>">x</a>', /data:/],
    ['iframe with srcdoc', '<iframe srcdoc="<script>parent.__x=1</script>"></iframe>ok', /iframe|srcdoc/],
    ['svg with handler', '<svg><g onload="__x=1"></g></svg>ok', /svg|onload/],
    ['style element', '<style>body{display:none}</style>ok', /style|display/],
    ['meta refresh', '<meta http-equiv="refresh" content="0;url=https://evil.example">ok', /meta|refresh/],
    ['script element with its text', '<script>window.__x=1</script>ok', /script|__x/],
  ])('%s is removed', (_name, html, left) => {
    for (const out of [sanitizeInline(html), sanitizeImportHtml(html)]) expect(out).not.toMatch(left);
  });

  it('keeps safe links and formatting', () => {
    expect(sanitizeInline('<b>a</b> <a href="https://a.example/x">b</a>')).toBe(
      '<b>a</b> <a href="https://a.example/x" rel="noopener noreferrer">b</a>',
    );
  });

  it('an imported image with an error handler runs nothing', async () => {
    const blocks = await convertHtml(normalizeImportHtml('<p>До</p><img src=x onerror="window.__x=1"><p>После</p>'));
    expect(JSON.stringify(blocks)).not.toMatch(/onerror/);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect((window as unknown as Record<string, unknown>).__x).toBeUndefined();
  });
});

describe('HTML to blocks', () => {
  it('turns every kind of block', () => {
    const html = normalizeImportHtml(`
      <h3>Заголовок</h3>
      <p>Текст <b>жирный</b></p>
      <ul><li><p>один</p><ol><li>вложенный</li></ol></li><li>два</li></ul>
      <blockquote>Цитата</blockquote>
      <pre>let a = 1 &lt; 2;</pre>
      <hr>
      <figure><img src="https://a.example/i.png" alt="альт"><figcaption>Подпись</figcaption></figure>
      <table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td><i>2</i></td></tr></table>
      просто текст`);
    expect(htmlToEditorJSBlocks(sanitizeImportHtml(html))).toEqual([
      { type: 'header', data: { text: 'Заголовок', level: 3 } },
      { type: 'paragraph', data: { text: 'Текст <b>жирный</b>' } },
      {
        type: 'list',
        data: {
          style: 'unordered',
          items: [
            { content: 'один', items: [{ content: 'вложенный', items: [] }] },
            { content: 'два', items: [] },
          ],
        },
      },
      { type: 'quote', data: { text: 'Цитата', caption: '', alignment: 'left' } },
      { type: 'code', data: { code: 'let a = 1 < 2;' } },
      { type: 'delimiter', data: {} },
      { type: 'image', data: { url: 'https://a.example/i.png', caption: 'Подпись' } },
      {
        type: 'table',
        data: {
          withHeadings: true,
          content: [
            ['A', 'B'],
            ['1', '<i>2</i>'],
          ],
        },
      },
      { type: 'paragraph', data: { text: 'просто текст' } },
    ]);
  });
});

describe('image upload on import', () => {
  const image = { type: 'image', data: { url: 'https://a.example/i.png', caption: 'Подпись' } };

  it('without an endpoint keeps the block as made', async () => {
    const post = vi.fn();
    expect(await uploadImages([image], '', post)).toEqual([image]);
    expect(post).not.toHaveBeenCalled();
  });

  it('an endpoint on another site is refused', async () => {
    const post = vi.fn();
    expect(await uploadImages([image], 'https://elsewhere.example/upload', post)).toEqual([image]);
    expect(post).not.toHaveBeenCalled();
  });

  it('a group in the answer becomes the block’s only data; a failure leaves it', async () => {
    const post = vi
      .fn()
      .mockResolvedValueOnce({ data: { gid: 77 } })
      .mockRejectedValueOnce(new Error('down'));
    const out = await uploadImages([image, { ...image }], '/api/import/image', post);
    expect(out).toEqual([{ type: 'image', data: { filegroup: '77' } }, image]);
    expect(post.mock.calls[0]?.[1]).toEqual({ src: image.data.url, url: image.data.url, caption: 'Подпись' });
    expect(String(post.mock.calls[0]?.[0])).toMatch(/\/api\/import\/image$/);
  });
});

describe('tool set', () => {
  it('extra tools named like an existing key are ignored; the link tool needs a backend endpoint', async () => {
    await loadEditorScripts();
    const files = class {};
    const tools = assembleTools(
      {
        linkEndpoint: 'https://elsewhere.example/link',
        dopItems: [
          { id: 'header', title: 'X' },
          { id: ' price ', title: 'Цена', icon: '"><img src=x onerror=1>' },
          { id: '' },
        ],
      },
      files,
    );
    expect(Object.keys(tools)).toEqual([
      'header',
      'image',
      'list',
      'checklist',
      'quote',
      'warning',
      'marker',
      'code',
      'delimiter',
      'inlineCode',
      'table',
      'embed',
      'price',
    ]);
    expect(tools.image).toBe(files);
    expect(document.getElementById('qz-editorjs-core')?.getAttribute('data-qz-loaded')).toBe('1');
    expect(document.getElementById('qz-editorjs-inline-styles')).not.toBeNull();
    const price = tools.price as { toolbox: { title: string; icon: string } };
    expect(price.toolbox.title).toBe('Цена');
    expect(price.toolbox.icon).toBe('');
    const icon = (
      assembleTools({ dopItems: [{ id: 'a', icon: 'https://a.example/i.png?"><b onclick=1>' }] }, files).a as {
        toolbox: { icon: string };
      }
    ).toolbox.icon;
    const holder = document.createElement('div');
    holder.innerHTML = icon;
    expect(holder.children).toHaveLength(1);
    expect(holder.firstElementChild?.getAttributeNames().sort()).toEqual(['alt', 'height', 'src', 'style', 'width']);
  });
});
