// The read-only view of a document's blocks; every markup fragment is sanitised, links open through the safe-link
// road, and images load only from the backend.
import type { MouseEvent, ReactNode } from 'react';
import { apiOrigins } from '../../../../../api/session';
import { resolveApiUrl } from '../../../../../api/runtimeAccess';
import { isPlainObject, type AnyRecord } from '../../../../../lib/object';
import { openSafeLink } from '../../../../../lib/safeLink';
import { firstText, type EditorDocument } from './document';
import type { FileGroupComponent } from './EditorFilesTool';
import { plainText, sanitizeInline } from './sanitize';
import { RICH_TEXTS } from './texts';

function Markup({ html, as: Tag = 'div' }: { html: unknown; as?: 'div' | 'span' | 'p' | 'blockquote' }) {
  return <Tag className="qz-ej-preview__markup" dangerouslySetInnerHTML={{ __html: sanitizeInline(html) }} />;
}

interface Item {
  content: unknown;
  items: unknown[];
}

const itemOf = (value: unknown): Item =>
  isPlainObject(value)
    ? { content: value.content ?? value.text, items: Array.isArray(value.items) ? value.items : [] }
    : { content: value, items: [] };

function ListView({ items, ordered }: { items: unknown[]; ordered: boolean }) {
  const Tag = ordered ? 'ol' : 'ul';
  return (
    <Tag className="qz-ej-preview__list">
      {items.map((raw, index) => {
        const item = itemOf(raw);
        return (
          <li key={index}>
            <Markup html={item.content} as="span" />
            {item.items.length ? <ListView items={item.items} ordered={ordered} /> : null}
          </li>
        );
      })}
    </Tag>
  );
}

function imageAddress(data: AnyRecord): string | null {
  const text = firstText(data, ['url', 'src', 'file.url', 'file.src']);
  if (!text) return null;
  try {
    const url = new URL(resolveApiUrl(text));
    return /^https?:$/.test(url.protocol) && apiOrigins().has(url.origin) ? url.href : null;
  } catch {
    return null;
  }
}

function ImageView({ data, Uploader }: { data: AnyRecord; Uploader: FileGroupComponent }) {
  const group = firstText(data, ['filegroup', 'gid', 'group_id', 'id_group']);
  if (group && group !== '0') return <Uploader sourceGid={group} disabled enableStorage multiple />;
  const caption = firstText(data, ['caption', 'alt']);
  const address = imageAddress(data);
  if (!address) return <p className="qz-ej-preview__stub">{caption || RICH_TEXTS.imageStub}</p>;
  return (
    <figure className="qz-ej-preview__figure">
      <img src={address} alt={caption} />
      {caption ? <figcaption>{caption}</figcaption> : null}
    </figure>
  );
}

const clampLevel = (value: unknown): 1 | 2 | 3 | 4 | 5 | 6 => {
  const level = Math.round(Number(value));
  return (Number.isFinite(level) ? Math.min(6, Math.max(1, level)) : 2) as 1 | 2 | 3 | 4 | 5 | 6;
};

function blockView(block: AnyRecord, Uploader: FileGroupComponent): ReactNode {
  const data = isPlainObject(block.data) ? block.data : {};
  const type = typeof block.type === 'string' ? block.type : '';
  switch (type) {
    case 'paragraph':
      return <Markup html={data.text} as="p" />;
    case 'header': {
      const Tag = `h${clampLevel(data.level ?? 2)}` as const;
      return <Tag dangerouslySetInnerHTML={{ __html: sanitizeInline(data.text) }} />;
    }
    case 'list':
    case 'nested-list':
      return <ListView items={Array.isArray(data.items) ? data.items : []} ordered={data.style === 'ordered'} />;
    case 'checklist':
      return (
        <ul className="qz-ej-preview__checks">
          {(Array.isArray(data.items) ? data.items : []).filter(isPlainObject).map((item, index) => (
            <li key={index}>
              <input type="checkbox" checked={item.checked === true} readOnly disabled aria-hidden="true" />
              <Markup html={item.text} as="span" />
            </li>
          ))}
        </ul>
      );
    case 'quote':
      return (
        <figure className="qz-ej-preview__quote">
          <Markup html={data.text} as="blockquote" />
          {plainText(data.caption) ? <figcaption>{plainText(data.caption)}</figcaption> : null}
        </figure>
      );
    case 'delimiter':
      return <hr />;
    case 'code':
      return <pre className="qz-ej-preview__code">{plainText(data.code)}</pre>;
    case 'table':
      return (
        <table className="qz-ej-preview__table">
          <tbody>
            {(Array.isArray(data.content) ? data.content : []).map((row, rowIndex) => (
              <tr key={rowIndex}>
                {(Array.isArray(row) ? row : []).map((cell, cellIndex) => (
                  <td key={cellIndex} dangerouslySetInnerHTML={{ __html: sanitizeInline(cell) }} />
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      );
    case 'warning':
      return (
        <div className="qz-ej-preview__warning">
          <strong>{plainText(data.title)}</strong>
          <Markup html={data.message} />
        </div>
      );
    case 'image':
    case 'simpleImage':
      return <ImageView data={data} Uploader={Uploader} />;
    default:
      return (
        <div className="qz-ej-preview__other">
          <span className="qz-ej-preview__type">{type}</span>
          <Markup html={data.text} />
        </div>
      );
  }
}

function onLinkClick(event: MouseEvent<HTMLDivElement>) {
  const link = (event.target as Element | null)?.closest?.('a[href]');
  if (!link) return;
  event.preventDefault();
  openSafeLink(link.getAttribute('href'), { schemes: ['http:', 'https:', 'mailto:', 'tel:'] });
}

export function PreviewBlocks({ doc, Uploader }: { doc: EditorDocument; Uploader: FileGroupComponent }) {
  if (!doc.blocks.length) return <p className="qz-ej-preview__empty">{RICH_TEXTS.noContent}</p>;
  return (
    // Clicks on links inside the sanitised markup are caught here and opened outside the page.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions
    <div className="qz-ej-preview" onClick={onLinkClick}>
      {doc.blocks.map((block, index) => (
        <div key={index} className="qz-ej-preview__block">
          {blockView(block, Uploader)}
        </div>
      ))}
    </div>
  );
}
