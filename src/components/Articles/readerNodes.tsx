// Drawing article nodes: every text is a React text node, links only with a safe address and opened through the
// host, unknown or too deep nodes as notices.
import { useState, type KeyboardEvent, type ReactNode } from 'react';
import type { ArticleMark, ArticleNode } from '../../api/decoders/article';
import { articleSafeLink } from '../../api/decoders/articleHtml';
import { asRecord, type AnyRecord } from '../../lib/object';
import { openSafeLink } from '../../lib/safeLink';
import { ArticleChart } from './ArticleChart';
import { ArticleMath } from './ArticleMath';
import { ArticleMediaView } from './ArticleMediaView';
import type { ReaderContext } from './readerModel';
import { ARTICLE_UI_TEXTS as T } from './texts';

const MAX_DEPTH = 16;

function Spoiler({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState(false);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    setOpen((value) => !value);
  };
  return (
    <span
      className="qz-article-spoiler"
      data-open={open ? 'true' : 'false'}
      role="button"
      tabIndex={0}
      aria-pressed={open}
      aria-label={open ? T.hideSpoiler : T.showSpoiler}
      onClick={() => setOpen((value) => !value)}
      onKeyDown={onKeyDown}
    >
      <span aria-hidden={!open}>{children}</span>
    </span>
  );
}

function withMark(content: ReactNode, mark: ArticleMark, key: string): ReactNode {
  switch (mark.type) {
    case 'bold':
      return <strong key={key}>{content}</strong>;
    case 'italic':
      return <em key={key}>{content}</em>;
    case 'underline':
      return <u key={key}>{content}</u>;
    case 'strike':
      return <s key={key}>{content}</s>;
    case 'code':
      return <code key={key}>{content}</code>;
    case 'subscript':
      return <sub key={key}>{content}</sub>;
    case 'superscript':
      return <sup key={key}>{content}</sup>;
    case 'highlight':
      return <mark key={key}>{content}</mark>;
    case 'spoiler':
      return <Spoiler key={key}>{content}</Spoiler>;
    case 'link': {
      const href = articleSafeLink(asRecord(mark.attrs)?.href);
      if (!href) return content;
      return (
        <a
          key={key}
          href={href}
          target="_blank"
          rel="noopener noreferrer nofollow"
          onClick={(event) => {
            event.preventDefault();
            openSafeLink(href);
          }}
        >
          {content}
        </a>
      );
    }
    default:
      return content;
  }
}

function children(node: ArticleNode, depth: number, context: ReaderContext): ReactNode[] {
  return (node.content ?? []).map((child, index) => drawNode(child, depth + 1, context, String(index)));
}

function Notice({ text }: { text: string }) {
  return <div className="qz-article-notice">{text}</div>;
}

function spanOf(value: unknown): number {
  return typeof value === 'number' && Number.isInteger(value) && value > 0 ? value : 1;
}

const ALIGNS = new Set(['left', 'center', 'right', 'justify']);

function alignOf(attrs: AnyRecord): { textAlign?: 'left' | 'center' | 'right' | 'justify' } {
  return ALIGNS.has(String(attrs.textAlign)) ? { textAlign: attrs.textAlign as 'left' } : {};
}

function TaskItem({ node, depth, context }: { node: ArticleNode; depth: number; context: ReaderContext }) {
  const checked = asRecord(node.attrs)?.checked === true;
  return (
    <li className="qz-article-task" data-checked={checked ? 'true' : 'false'}>
      <input type="checkbox" checked={checked} readOnly disabled aria-label={checked ? T.done : T.notDone} />
      <div>{children(node, depth, context)}</div>
    </li>
  );
}

function Table({ node, depth, context }: { node: ArticleNode; depth: number; context: ReaderContext }) {
  const rows = node.content ?? [];
  return (
    // A wide table scrolls sideways; the region takes the focus so the keyboard can scroll it.
    // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex
    <div className="qz-article-table" role="region" aria-label={T.table} tabIndex={0}>
      <table>
        <tbody>
          {rows.map((row, r) => (
            <tr key={r}>
              {(row.content ?? []).map((cell, c) => {
                const attrs = asRecord(cell.attrs) ?? {};
                const Cell = cell.type === 'tableHeader' ? 'th' : 'td';
                const align = ALIGNS.has(String(attrs.align)) ? { textAlign: attrs.align as 'left' } : undefined;
                return (
                  <Cell key={c} colSpan={spanOf(attrs.colspan)} rowSpan={spanOf(attrs.rowspan)} style={align}>
                    {children(cell, depth + 1, context)}
                  </Cell>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Details({ node, depth, context }: { node: ArticleNode; depth: number; context: ReaderContext }) {
  const content = node.content ?? [];
  const summary = content.find((child) => child.type === 'detailsSummary');
  const body = content.find((child) => child.type === 'detailsContent');
  return (
    <details className="qz-article-details" open={asRecord(node.attrs)?.open === true}>
      <summary>{summary ? children(summary, depth, context) : null}</summary>
      <div className="qz-article-details__content">{body ? children(body, depth, context) : null}</div>
    </details>
  );
}

/** One node and what it holds. */
export function drawNode(node: ArticleNode | undefined, depth: number, context: ReaderContext, key: string): ReactNode {
  if (!node || depth > MAX_DEPTH) return <Notice key={key} text={T.unsupportedBlock} />;
  const attrs = asRecord(node.attrs) ?? {};
  switch (node.type) {
    case 'text':
      return (node.marks ?? []).reduce<ReactNode>(
        (content, mark, i) => withMark(content, mark, `${key}m${i}`),
        node.text ?? '',
      );
    case 'hardBreak':
      return <br key={key} />;
    case 'paragraph':
      return (
        <p key={key} style={alignOf(attrs)}>
          {node.content?.length ? children(node, depth, context) : <br />}
        </p>
      );
    case 'heading': {
      const level = typeof attrs.level === 'number' && attrs.level >= 1 && attrs.level <= 6 ? attrs.level : 2;
      const Heading = `h${level}` as 'h2';
      return (
        <Heading key={key} style={alignOf(attrs)}>
          {children(node, depth, context)}
        </Heading>
      );
    }
    case 'bulletList':
      return <ul key={key}>{children(node, depth, context)}</ul>;
    case 'orderedList':
      return (
        <ol key={key} start={typeof attrs.start === 'number' ? attrs.start : 1}>
          {children(node, depth, context)}
        </ol>
      );
    case 'listItem':
      return <li key={key}>{children(node, depth, context)}</li>;
    case 'taskList':
      return (
        <ul key={key} className="qz-article-tasks">
          {children(node, depth, context)}
        </ul>
      );
    case 'taskItem':
      return <TaskItem key={key} node={node} depth={depth} context={context} />;
    case 'blockquote':
      return <blockquote key={key}>{children(node, depth, context)}</blockquote>;
    case 'details':
      return <Details key={key} node={node} depth={depth} context={context} />;
    case 'codeBlock':
      return (
        <pre
          key={key}
          className="qz-article-code"
          data-language={typeof attrs.language === 'string' ? attrs.language : undefined}
        >
          <code>{(node.content ?? []).map((child) => child.text ?? '').join('')}</code>
        </pre>
      );
    case 'horizontalRule':
      return <hr key={key} />;
    case 'table':
      return <Table key={key} node={node} depth={depth} context={context} />;
    case 'blockMath':
    case 'inlineMath': {
      const latex = typeof attrs.latex === 'string' ? attrs.latex : '';
      const math = <ArticleMath key={key} latex={latex} inline={node.type === 'inlineMath'} />;
      return node.type === 'blockMath' ? (
        <div key={key} className="qz-article-block-math">
          {math}
        </div>
      ) : (
        math
      );
    }
    case 'media':
      return <ArticleMediaView key={key} attrs={attrs} caption={children(node, depth, context)} context={context} />;
    case 'chart':
      return (
        <ArticleChart key={key} attrs={attrs} caption={node.content?.length ? children(node, depth, context) : null} />
      );
    default:
      return <Notice key={key} text={T.notSupportedYet} />;
  }
}
