// The Tiptap editor behind ArticleComposer: created once from the document, every change reported as an article
// (validated, empty allowed), outside changes loaded without a report, and the text-insert function handed out.
import type { Editor } from '@tiptap/core';
import { useEditor } from '@tiptap/react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { articleFromEditor, validateArticle, type ArticleDocument } from '../../api/decoders/article';
import { articleExtensions, type MathClick } from './editorExtensions';
import { ARTICLE_UI_TEXTS as T } from './texts';

export interface ArticleEditorArgs {
  document: ArticleDocument;
  onChange: (document: ArticleDocument) => void;
  onReady?: (insert: ((text: string) => void) | null) => void;
  disabled: boolean;
  onMathClick: (click: MathClick) => void;
}

function editorContent(document: ArticleDocument) {
  return { type: 'doc', content: document.blocks.length ? document.blocks : [{ type: 'paragraph' }] };
}

/** Lines as text nodes apart by hard breaks. */
export function insertedContent(text: string) {
  return text.split(/\r\n|\r|\n/).flatMap((line, index) => {
    const nodes: { type: string; text?: string }[] = index ? [{ type: 'hardBreak' }] : [];
    if (line) nodes.push({ type: 'text', text: line });
    return nodes;
  });
}

export function useArticleEditor({ document, onChange, onReady, disabled, onMathClick }: ArticleEditorArgs) {
  const [error, setError] = useState('');
  const last = useRef<ArticleDocument>(document);
  const lastJson = useRef(JSON.stringify(document.blocks));
  const handlers = useRef({ onChange, onMathClick });
  handlers.current = { onChange, onMathClick };
  const extensions = useMemo(
    () => articleExtensions({ onMathClick: (click) => handlers.current.onMathClick(click) }),
    [],
  );

  const report = (editor: Editor) => {
    let next: ArticleDocument;
    try {
      next = articleFromEditor(editor.getJSON());
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : T.badContent);
      return;
    }
    last.current = next;
    lastJson.current = JSON.stringify(next.blocks);
    setError(validateArticle(next, true) ?? '');
    handlers.current.onChange(next);
  };

  const editor = useEditor({
    extensions,
    content: editorContent(document),
    immediatelyRender: false,
    shouldRerenderOnTransaction: false,
    enableContentCheck: true,
    editable: !disabled,
    onContentError: ({ disableCollaboration }) => {
      disableCollaboration();
      setError(T.badContent);
    },
    onUpdate: ({ editor: current }) => report(current),
    editorProps: {
      attributes: {
        role: 'textbox',
        'aria-label': T.editorLabel,
        'aria-multiline': 'true',
        'data-qz-object-no-scan': '1',
        class: 'qz-article-editable',
      },
    },
  });

  // An article set from outside (a restored draft, another edit) replaces the content without a report.
  useEffect(() => {
    if (!editor || JSON.stringify(document.blocks) === lastJson.current) return;
    last.current = document;
    lastJson.current = JSON.stringify(document.blocks);
    try {
      editor.commands.setContent(editorContent(document), { emitUpdate: false, errorOnInvalidContent: true });
      setError('');
    } catch {
      setError(T.badContent);
    }
  }, [editor, document]);

  useEffect(() => {
    editor?.setEditable(!disabled, false);
  }, [editor, disabled]);

  useEffect(() => {
    if (!editor || !onReady) return;
    onReady((text) => {
      if (!editor.isDestroyed) editor.chain().focus().insertContent(insertedContent(text)).run();
    });
    return () => onReady(null);
  }, [editor, onReady]);

  return { editor, error, last };
}
