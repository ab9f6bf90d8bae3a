// The article editor in the composer's article slot: header (undo, redo, the expand toggle), the toolbar while
// expanded, the edit area with its selection toolbar, the link and formula forms, and the error line.
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import { EditorContent, useEditorState } from '@tiptap/react';
import { useEffect, useRef, useState, type ClipboardEvent, type KeyboardEvent, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { articleSafeLink, articleSimpleHtml } from '../../api/decoders/articleHtml';
import type { ArticleDocument } from '../../api/decoders/article';
import { cn } from '../../tolvane/ui';
import { FormulaForm, LinkForm, type FormulaFormState, type LinkFormState } from './ArticleForms';
import { ArticleToolbar, SelectionToolbar } from './ArticleToolbar';
import type { MenuId } from './editorCommands';
import type { MathClick } from './editorExtensions';
import { ARTICLE_UI_TEXTS as T } from './texts';
import { useArticleEditor } from './useArticleEditor';
import './articles.css';

export interface ArticleComposerProps {
  document: ArticleDocument;
  onChange: (document: ArticleDocument) => void;
  expanded: boolean;
  toolbarHost?: HTMLElement | null;
  onToggle: () => void;
  onReady?: (insert: ((text: string) => void) | null) => void;
  onMessageKeyDown?: (event: KeyboardEvent<HTMLElement>) => void;
  onFiles?: (files: File[]) => void;
  disabled?: boolean;
  files?: readonly unknown[];
}

const NO_FILES: readonly unknown[] = [];
const CLOSED_LINK: LinkFormState = { open: false, href: '', error: '' };
const CLOSED_FORMULA: FormulaFormState = { open: false, latex: '', pos: null, inline: false };

export function ArticleComposer(props: ArticleComposerProps) {
  const { expanded, disabled = false, files = NO_FILES, onToggle } = props;
  const [openMenu, setOpenMenu] = useState<MenuId | null>(null);
  const [link, setLink] = useState<LinkFormState>(CLOSED_LINK);
  const [formula, setFormula] = useState<FormulaFormState>(CLOSED_FORMULA);
  const onMathClick = (click: MathClick) =>
    setFormula({ open: true, latex: click.latex, pos: click.pos, inline: click.inline });
  const { editor, error, last } = useArticleEditor({
    document: props.document,
    onChange: props.onChange,
    onReady: props.onReady,
    disabled,
    onMathClick,
  });
  const history = useEditorState({
    editor,
    selector: ({ editor: current }) => ({
      undo: current?.can().undo() ?? false,
      redo: current?.can().redo() ?? false,
    }),
  });
  const surface = useRef<HTMLDivElement>(null);

  // A change of mode closes the menus and forms and gives the editor the focus in the next frame.
  useEffect(() => {
    setOpenMenu(null);
    setLink(CLOSED_LINK);
    setFormula(CLOSED_FORMULA);
    if (!editor || disabled) return;
    const frame = requestAnimationFrame(() => editor.commands.focus());
    return () => cancelAnimationFrame(frame);
  }, [editor, expanded, disabled]);

  if (!editor) {
    return (
      <div className="qz-article-loading" role="status">
        {T.loadingEditor}
      </div>
    );
  }

  const compact = !expanded && articleSimpleHtml(last.current) === null;
  const label = compact ? T.compactArticle : expanded ? T.articleEditor : T.messageEditor;

  const openLink = () => {
    setOpenMenu(null);
    setLink({ open: true, href: String(editor.getAttributes('link').href ?? ''), error: '' });
  };
  const applyLink = () => {
    const href = link.href.trim();
    const range = editor.chain().focus().extendMarkRange('link');
    if (!href) range.unsetLink().run();
    else if (articleSafeLink(href)) range.setLink({ href }).run();
    else return setLink({ ...link, error: T.unsafeLink });
    setLink(CLOSED_LINK);
  };
  const submitFormula = () => {
    const latex = formula.latex.trim();
    if (!latex) return;
    if (formula.pos !== null) {
      editor
        .chain()
        .focus()
        .setNodeSelection(formula.pos)
        .updateAttributes(formula.inline ? 'inlineMath' : 'blockMath', { latex })
        .run();
    } else {
      editor
        .chain()
        .focus()
        .insertContent({ type: formula.inline ? 'inlineMath' : 'blockMath', attrs: { latex } })
        .run();
      // The caret goes on behind the new formula, so that the next input does not replace it.
      const { state, view } = editor;
      if (state.selection instanceof NodeSelection)
        view.dispatch(state.tr.setSelection(TextSelection.near(state.doc.resolve(state.selection.to), 1)));
    }
    setFormula(CLOSED_FORMULA);
  };

  const onKeyDownCapture = (event: KeyboardEvent<HTMLElement>) => {
    const closes = event.key === 'Escape' && !openMenu && (link.open || formula.open || expanded);
    if (closes) {
      if (link.open) setLink(CLOSED_LINK);
      else if (formula.open) setFormula(CLOSED_FORMULA);
      else onToggle();
      event.preventDefault();
      event.stopPropagation();
      editor.commands.focus();
      return;
    }
    const inText = event.target instanceof Element && editor.view.dom.contains(event.target);
    if (!expanded && !compact && inText) props.onMessageKeyDown?.(event);
  };
  const onPasteCapture = (event: ClipboardEvent<HTMLElement>) => {
    if (disabled || !props.onFiles) return;
    const images = [...(event.clipboardData?.files ?? [])].filter((file) => file.type.startsWith('image/'));
    if (!images.length) return;
    event.preventDefault();
    event.stopPropagation();
    props.onFiles(images);
  };
  const onSurfaceDown = (event: MouseEvent<HTMLDivElement>) => {
    if (event.button !== 0 || event.target !== event.currentTarget) return;
    event.preventDefault();
    const top = editor.view.dom.getBoundingClientRect().top;
    editor.commands.focus(event.clientY < top ? 'start' : 'end');
  };

  const toolbar = expanded ? (
    <ArticleToolbar
      editor={editor}
      files={files}
      openMenu={openMenu}
      setOpenMenu={setOpenMenu}
      onLink={openLink}
      onFormula={(inline) => setFormula({ open: true, latex: '', pos: null, inline })}
    />
  ) : null;

  return (
    <section
      className={cn(
        'qz-article-composer',
        expanded && 'qz-article-composer--expanded',
        compact && 'qz-article-composer--compact',
      )}
      aria-label={label}
      data-compact-article={compact ? 'true' : undefined}
      onKeyDownCapture={onKeyDownCapture}
      onPasteCapture={onPasteCapture}
    >
      <div className="qz-article-header">
        {expanded ? (
          <>
            <button
              type="button"
              className="qz-article-tool"
              disabled={!history?.undo}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => editor.chain().focus().undo().run()}
            >
              {T.undo}
            </button>
            <button
              type="button"
              className="qz-article-tool"
              disabled={!history?.redo}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => editor.chain().focus().redo().run()}
            >
              {T.redo}
            </button>
          </>
        ) : null}
        <button type="button" className="qz-article-tool qz-article-toggle" aria-expanded={expanded} onClick={onToggle}>
          {expanded ? T.collapse : T.expand}
        </button>
      </div>
      {toolbar && props.toolbarHost ? createPortal(toolbar, props.toolbarHost) : toolbar}
      {/* eslint-disable-next-line jsx-a11y/no-static-element-interactions */}
      <div ref={surface} className="qz-article-surface" onMouseDown={onSurfaceDown}>
        <EditorContent editor={editor} />
        <SelectionToolbar editor={editor} onLink={openLink} hidden={disabled || openMenu !== null} />
      </div>
      <LinkForm
        state={link}
        onChange={(href) => setLink({ ...link, href, error: '' })}
        onApply={applyLink}
        onCancel={() => setLink(CLOSED_LINK)}
      />
      <FormulaForm
        state={formula}
        onChange={(latex) => setFormula({ ...formula, latex })}
        onSubmit={submitFormula}
        onCancel={() => setFormula(CLOSED_FORMULA)}
      />
      {error ? (
        <div className="qz-article-error" role="alert">
          {error}
        </div>
      ) : null}
    </section>
  );
}

export default ArticleComposer;
