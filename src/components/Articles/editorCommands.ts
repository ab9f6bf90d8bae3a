// The toolbar's menus as data: each item a label and what it does to the editor.
import type { Editor } from '@tiptap/core';
import { articleFileId } from '../../api/decoders/article';
import { asRecord } from '../../lib/object';
import { ARTICLE_UI_TEXTS as T } from './texts';

export interface ToolItem {
  label: string;
  run: (editor: Editor) => void;
  active?: (editor: Editor) => boolean;
}

export type MenuId = 'insert' | 'format' | 'lists' | 'table' | 'formula';

const chain = (editor: Editor) => editor.chain().focus();

function mediaKind(type: unknown): string {
  const kind = String(type ?? '').toLowerCase();
  if (kind === 'img' || kind === 'image' || kind === 'photo') return 'photo';
  return kind === 'video' || kind === 'audio' ? kind : 'document';
}

export function fileName(file: unknown): string {
  const record = asRecord(file) ?? {};
  for (const key of ['name', 'file_name', 'filename', 'original_name']) {
    const value = record[key];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return '';
}

export function insertItems(files: readonly unknown[]): ToolItem[] {
  const items: ToolItem[] = [
    { label: T.paragraph, run: (editor) => chain(editor).setParagraph().run() },
    ...[1, 2, 3, 4, 5, 6].map((level) => ({
      label: T.heading(level),
      run: (editor: Editor) =>
        chain(editor)
          .setHeading({ level: level as 1 })
          .run(),
    })),
    { label: T.quote, run: (editor) => chain(editor).toggleBlockquote().run() },
    {
      label: T.details,
      run: (editor) =>
        chain(editor)
          .insertContent({
            type: 'details',
            attrs: { open: true },
            content: [
              { type: 'detailsSummary', content: [{ type: 'text', text: T.detailsSummary }] },
              { type: 'detailsContent', content: [{ type: 'paragraph' }] },
            ],
          })
          .run(),
    },
    { label: T.rule, run: (editor) => chain(editor).setHorizontalRule().run() },
  ];
  for (const file of files) {
    const id = articleFileId(file);
    if (id === null) continue;
    const name = fileName(file);
    items.push({
      label: T.insertFile(name),
      run: (editor) =>
        chain(editor)
          .insertContent({ type: 'media', attrs: { file_id: id, kind: mediaKind(asRecord(file)?.type), alt: name } })
          .run(),
    });
  }
  return items;
}

const mark = (label: string, name: string, toggle: (editor: Editor) => void): ToolItem => ({
  label,
  run: toggle,
  active: (editor) => editor.isActive(name),
});

export const BOLD = mark(T.bold, 'bold', (editor) => chain(editor).toggleBold().run());
export const ITALIC = mark(T.italic, 'italic', (editor) => chain(editor).toggleItalic().run());
export const UNDERLINE = mark(T.underline, 'underline', (editor) => chain(editor).toggleUnderline().run());
export const STRIKE = mark(T.strike, 'strike', (editor) => chain(editor).toggleStrike().run());

export const FORMAT_ITEMS: ToolItem[] = [
  BOLD,
  ITALIC,
  UNDERLINE,
  STRIKE,
  mark(T.spoiler, 'spoiler', (editor) => chain(editor).toggleMark('spoiler').run()),
  mark(T.monospace, 'code', (editor) => chain(editor).toggleCode().run()),
  mark(T.highlight, 'highlight', (editor) => chain(editor).toggleHighlight().run()),
  mark(T.subscript, 'subscript', (editor) => chain(editor).unsetSuperscript().toggleSubscript().run()),
  mark(T.superscript, 'superscript', (editor) => chain(editor).unsetSubscript().toggleSuperscript().run()),
  { label: T.alignLeft, run: (editor) => chain(editor).setTextAlign('left').run() },
  { label: T.alignCenter, run: (editor) => chain(editor).setTextAlign('center').run() },
  { label: T.alignRight, run: (editor) => chain(editor).setTextAlign('right').run() },
];

export const LIST_ITEMS: ToolItem[] = [
  { label: T.bulletList, run: (editor) => chain(editor).toggleBulletList().run() },
  { label: T.orderedList, run: (editor) => chain(editor).toggleOrderedList().run() },
  { label: T.taskList, run: (editor) => chain(editor).toggleTaskList().run() },
];

export const TABLE_ITEMS: ToolItem[] = [
  { label: T.addRow, run: (editor) => chain(editor).addRowAfter().run() },
  { label: T.addColumn, run: (editor) => chain(editor).addColumnAfter().run() },
  { label: T.deleteRow, run: (editor) => chain(editor).deleteRow().run() },
  { label: T.deleteColumn, run: (editor) => chain(editor).deleteColumn().run() },
  { label: T.deleteTable, run: (editor) => chain(editor).deleteTable().run() },
];

export const insertTable = (editor: Editor) =>
  chain(editor).insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run();
export const toggleCodeBlock = (editor: Editor) => chain(editor).toggleCodeBlock().run();
