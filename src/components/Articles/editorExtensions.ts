// The one extension set of every article editor: the starter kit with guarded links, tables with a delete button,
// task lists, details, alignment, highlight, sub/superscript, and the article's own spoiler, formulas and media.
import { mergeAttributes, Mark, Node, type AnyExtension } from '@tiptap/core';
import Details, { DetailsContent, DetailsSummary } from '@tiptap/extension-details';
import Highlight from '@tiptap/extension-highlight';
import { TaskItem } from '@tiptap/extension-list';
import Subscript from '@tiptap/extension-subscript';
import Superscript from '@tiptap/extension-superscript';
import { Table, TableCell, TableHeader, TableRow, TableView } from '@tiptap/extension-table';
import { TaskList } from '@tiptap/extension-task-list';
import TextAlign from '@tiptap/extension-text-align';
import type { Node as PmNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import StarterKit from '@tiptap/starter-kit';
import { articleSafeLink } from '../../api/decoders/articleHtml';
import { renderArticleMath } from './ArticleMath';
import { ARTICLE_UI_TEXTS as T } from './texts';

/** What a click on a formula in the text asks for: the form for that formula. */
export interface MathClick {
  pos: number;
  latex: string;
  inline: boolean;
}

export interface ExtensionHooks {
  onMathClick: (click: MathClick) => void;
}

/** Wraps the table and adds a round "Удалить таблицу" that removes the whole table while editable. */
class ArticleTableView extends TableView {
  constructor(node: PmNode, cellMinWidth: number, view?: EditorView) {
    super(node, cellMinWidth, view);
    this.dom.classList.add('qz-article-table-editor');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'qz-article-table-delete';
    button.textContent = '×';
    button.setAttribute('aria-label', T.deleteTable);
    button.title = T.deleteTable;
    button.contentEditable = 'false';
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', (event) => {
      event.preventDefault();
      if (!view || !view.editable) return;
      const $pos = view.state.doc.resolve(view.posAtDOM(this.contentDOM, 0));
      for (let depth = $pos.depth; depth > 0; depth -= 1) {
        if ($pos.node(depth).type.name !== 'table') continue;
        view.dispatch(view.state.tr.delete($pos.before(depth), $pos.after(depth)));
        return;
      }
    });
    this.dom.prepend(button);
  }

  ignoreMutation(mutation: Parameters<TableView['ignoreMutation']>[0]): boolean {
    if (mutation.target instanceof HTMLElement && mutation.target.closest('.qz-article-table-delete')) return true;
    return super.ignoreMutation(mutation);
  }
}

const Spoiler = Mark.create({
  name: 'spoiler',
  parseHTML: () => [{ tag: 'span[data-spoiler]' }, { tag: 'span.tg-spoiler' }, { tag: 'tg-spoiler' }],
  renderHTML: () => ['span', { 'data-spoiler': '', class: 'qz-article-spoiler', 'data-open': 'true' }, 0],
});

function mathNode(name: 'blockMath' | 'inlineMath', hooks: ExtensionHooks) {
  const inline = name === 'inlineMath';
  const tag = inline ? 'span' : 'div';
  return Node.create({
    name,
    group: inline ? 'inline' : 'block',
    inline,
    atom: true,
    selectable: true,
    addAttributes: () => ({
      latex: { default: '', parseHTML: (element) => element.getAttribute('data-latex') ?? '' },
    }),
    parseHTML: () => [{ tag: `${tag}[data-qz-math]` }],
    renderHTML: ({ node }) => [
      tag,
      { 'data-qz-math': '', 'data-latex': String(node.attrs.latex ?? ''), class: 'qz-article-math' },
    ],
    addNodeView:
      () =>
      ({ node, getPos }) => {
        const dom = document.createElement(tag);
        dom.className = 'qz-article-math qz-article-math--editing';
        dom.setAttribute('data-qz-math', '');
        dom.title = T.editFormula;
        const draw = (latex: string) => {
          dom.setAttribute('data-latex', latex);
          renderArticleMath(dom, latex, inline);
        };
        draw(String(node.attrs.latex ?? ''));
        let current = node;
        dom.addEventListener('click', () => {
          const pos = typeof getPos === 'function' ? getPos() : undefined;
          if (typeof pos === 'number') hooks.onMathClick({ pos, latex: String(current.attrs.latex ?? ''), inline });
        });
        return {
          dom,
          update: (next) => {
            if (next.type !== current.type) return false;
            current = next;
            draw(String(next.attrs.latex ?? ''));
            return true;
          },
          ignoreMutation: () => true,
        };
      },
  });
}

const Media = Node.create({
  name: 'media',
  group: 'block',
  content: 'inline*',
  isolating: true,
  addAttributes: () => ({ file_id: { default: 0 }, kind: { default: 'document' }, alt: { default: '' } }),
  parseHTML: () => [],
  renderHTML: ({ node, HTMLAttributes }) => [
    'figure',
    mergeAttributes(HTMLAttributes, { 'data-qz-article-media': '', class: 'qz-article-media-editor' }),
    [
      'div',
      { contenteditable: 'false', class: 'qz-article-media-notice' },
      T.mediaNotice(String(node.attrs.alt || node.attrs.kind)),
    ],
    ['figcaption', 0],
  ],
});

const OneParagraph = { content: 'paragraph' };

export function articleExtensions(hooks: ExtensionHooks): AnyExtension[] {
  return [
    StarterKit.configure({
      link: {
        openOnClick: false,
        autolink: false,
        linkOnPaste: false,
        isAllowedUri: (url) => articleSafeLink(url) !== null,
      },
    }),
    Table.extend({
      addAttributes() {
        return { ...this.parent?.(), compact: { default: null } };
      },
    }).configure({ resizable: false, View: ArticleTableView }),
    TableRow,
    TableCell.extend(OneParagraph),
    TableHeader.extend(OneParagraph),
    TaskList,
    TaskItem.configure({
      nested: true,
      a11y: { checkboxLabel: (node) => T.taskDone(node.textContent) },
    }),
    Details.configure({
      persist: true,
      renderToggleButton: ({ element, isOpen }) => {
        element.textContent = isOpen ? '▾' : '▸';
        element.setAttribute('aria-label', isOpen ? T.collapseBlock : T.expandBlock);
      },
    }),
    DetailsSummary,
    DetailsContent,
    TextAlign.configure({ types: ['heading', 'paragraph'] }),
    Highlight,
    Subscript,
    Superscript,
    Spoiler,
    mathNode('blockMath', hooks),
    mathNode('inlineMath', hooks),
    Media,
  ];
}
