// The editor and its tools, packaged with the web UI and loaded on first use. Each module is registered as the
// global its standalone script would define, beside a marker element with the script's fixed id.
import EditorJS from '@editorjs/editorjs';
import Header from '@editorjs/header';
import SimpleImage from '@editorjs/simple-image';
import Delimiter from '@editorjs/delimiter';
import NestedList from '@editorjs/nested-list';
import Checklist from '@editorjs/checklist';
import Quote from '@editorjs/quote';
import CodeTool from '@editorjs/code';
import Embed from '@editorjs/embed';
import Table from '@editorjs/table';
import LinkTool from '@editorjs/link';
import Warning from '@editorjs/warning';
import Marker from '@editorjs/marker';
import InlineCode from '@editorjs/inline-code';
import DragDrop from 'editorjs-drag-drop';

/** In loading order: the marker id and the globals it brings. */
export const BUNDLED_SCRIPTS: readonly (readonly [string, Readonly<Record<string, unknown>>])[] = [
  ['qz-editorjs-core', { EditorJS }],
  ['qz-editorjs-header', { Header }],
  ['qz-editorjs-simple-image', { SimpleImage }],
  ['qz-editorjs-delimiter', { Delimiter }],
  ['qz-editorjs-nested-list', { NestedList }],
  ['qz-editorjs-checklist', { Checklist }],
  ['qz-editorjs-quote', { Quote }],
  ['qz-editorjs-code', { CodeTool }],
  ['qz-editorjs-embed', { Embed }],
  ['qz-editorjs-table', { Table }],
  ['qz-editorjs-link', { LinkTool }],
  ['qz-editorjs-warning', { Warning }],
  ['qz-editorjs-marker', { Marker }],
  ['qz-editorjs-inline-code', { InlineCode }],
  ['qz-editorjs-drag-drop', { DragDrop }],
];
