// The editor's life in a field: created once on mount, its changes debounced into `onChange`, outside values
// rendered into it unless they are its own echo, read-only following `disabled`, destroyed on unmount.
import type EditorJS from '@editorjs/editorjs';
import type { EditorConfig, OutputData } from '@editorjs/editorjs';
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { isPlainObject } from '../../../../../lib/object';
import { documentText, normalizeDocument, type EditorDocument } from './document';
import { bundledGlobal, loadEditorScripts } from './scripts';
import { RICH_TEXTS, EDITOR_I18N } from './texts';
import { assembleTools, type ToolSettings } from './tools';

const CHANGE_DELAY_MS = 300;

export interface EditorSettings extends ToolSettings {
  placeholder?: unknown;
  minHeight: number;
  enableDragDrop?: unknown;
  disabled: boolean;
}

export type EditorStatus = 'loading' | 'ready' | 'failed';

type EditorClass = new (config: EditorConfig) => EditorJS;
type DragDropClass = new (editor: EditorJS) => unknown;

/** What the editor renders: blocks that name their type, with their data. */
function toOutput(doc: EditorDocument): OutputData {
  const blocks = doc.blocks
    .filter((block) => typeof block.type === 'string' && block.type)
    .map((block) => ({ ...block, type: block.type as string, data: isPlainObject(block.data) ? block.data : {} }));
  return { ...doc, blocks };
}

function placeholderOf(value: unknown): string {
  return typeof value === 'string' && value.trim() ? value.trim() : RICH_TEXTS.placeholder;
}

export interface EditorHandle {
  status: EditorStatus;
  error: string;
  /** The editor's content, normalised (null before it is ready or when saving fails). */
  save: () => Promise<EditorDocument | null>;
  /** Replaces the content and reports it as the field's value. */
  replace: (doc: EditorDocument) => Promise<void>;
}

export function useEditorJs(
  holder: RefObject<HTMLDivElement>,
  settings: EditorSettings,
  filesTool: unknown,
  value: unknown,
  onChange: ((doc: EditorDocument) => void) | undefined,
): EditorHandle {
  const [status, setStatus] = useState<EditorStatus>('loading');
  const [error, setError] = useState('');
  const editor = useRef<EditorJS | null>(null);
  const emitted = useRef('');
  const rendered = useRef(documentText(normalizeDocument(value)));
  const latest = useRef({ settings, filesTool, value, onChange });
  latest.current = { settings, filesTool, value, onChange };

  const save = useCallback(async (): Promise<EditorDocument | null> => {
    try {
      return editor.current ? normalizeDocument(await editor.current.save()) : null;
    } catch {
      return null;
    }
  }, []);

  const emit = useCallback((doc: EditorDocument) => {
    const text = documentText(doc);
    if (text === emitted.current) return;
    emitted.current = text;
    rendered.current = text;
    latest.current.onChange?.(doc);
  }, []);

  useEffect(() => {
    let alive = true;
    let timer: ReturnType<typeof setTimeout> | null = null;
    let created: EditorJS | null = null;
    const onEditorChange = () => {
      if (timer) clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        void save().then((doc) => {
          if (alive && doc) emit(doc);
        });
      }, CHANGE_DELAY_MS);
    };
    const start = async () => {
      await loadEditorScripts();
      const Editor = bundledGlobal('EditorJS') as EditorClass | undefined;
      if (typeof Editor !== 'function') throw new Error(RICH_TEXTS.noEditorGlobal);
      if (!holder.current) throw new Error(RICH_TEXTS.noHolder);
      if (!alive) return;
      const { settings: current, filesTool: files, value: initial } = latest.current;
      const data = normalizeDocument(initial);
      rendered.current = documentText(data);
      created = new Editor({
        holder: holder.current,
        placeholder: placeholderOf(current.placeholder),
        minHeight: current.minHeight,
        readOnly: current.disabled,
        tools: assembleTools(current, files) as EditorConfig['tools'],
        data: toOutput(data),
        i18n: EDITOR_I18N,
        onChange: onEditorChange,
      });
      await created.isReady;
      if (!alive) return;
      editor.current = created;
      const DragDrop = bundledGlobal('DragDrop') as DragDropClass | undefined;
      if (current.enableDragDrop !== false && typeof DragDrop === 'function' && !current.disabled) {
        try {
          new DragDrop(created);
        } catch {
          // The editor works without it.
        }
      }
      setStatus('ready');
    };
    start().catch((failure: unknown) => {
      if (!alive) return;
      setError(failure instanceof Error && failure.message ? failure.message : RICH_TEXTS.initError);
      setStatus('failed');
    });
    return () => {
      alive = false;
      if (timer) clearTimeout(timer);
      editor.current = null;
      try {
        created?.destroy();
      } catch {
        // Already gone.
      }
    };
  }, [holder, save, emit]);

  // A value from outside: the editor's own echo is only noted, anything else replaces its content.
  useEffect(() => {
    const text = documentText(normalizeDocument(value));
    if (text === rendered.current) return;
    rendered.current = text;
    if (text === emitted.current || !editor.current) return;
    editor.current.render(toOutput(normalizeDocument(value))).catch(() => undefined);
  }, [value]);

  useEffect(() => {
    const current = editor.current;
    if (status !== 'ready' || !current) return;
    if (current.readOnly.isEnabled !== settings.disabled)
      void current.readOnly.toggle(settings.disabled).catch(() => undefined);
  }, [status, settings.disabled]);

  const replace = useCallback(
    async (doc: EditorDocument) => {
      const current = editor.current;
      if (!current) return;
      await current.render(toOutput(doc));
      const saved = await save();
      if (saved) emit(saved);
    },
    [save, emit],
  );

  return { status, error, save, replace };
}
