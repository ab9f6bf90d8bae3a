// The link form and the formula form of the article editor.
import { useEffect, useRef, type FormEvent } from 'react';
import { ArticleMath } from './ArticleMath';
import { ARTICLE_UI_TEXTS as T } from './texts';

export interface LinkFormState {
  open: boolean;
  href: string;
  error: string;
}

export interface FormulaFormState {
  open: boolean;
  latex: string;
  /** Position of the formula being edited, or null for a new one. */
  pos: number | null;
  inline: boolean;
}

function useFocusOnOpen<T extends HTMLElement>(open: boolean) {
  const ref = useRef<T>(null);
  useEffect(() => {
    if (open) ref.current?.focus();
  }, [open]);
  return ref;
}

export function LinkForm({
  state,
  onChange,
  onApply,
  onCancel,
}: {
  state: LinkFormState;
  onChange: (href: string) => void;
  onApply: () => void;
  onCancel: () => void;
}) {
  const field = useFocusOnOpen<HTMLInputElement>(state.open);
  if (!state.open) return null;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onApply();
  };
  return (
    <form className="qz-article-form" onSubmit={submit}>
      <label className="qz-article-form__field">
        <span>{T.linkAddress}</span>
        <input
          ref={field}
          type="text"
          value={state.href}
          placeholder="https://"
          aria-invalid={state.error ? true : undefined}
          onChange={(event) => onChange(event.target.value)}
        />
      </label>
      <button type="submit" className="qz-article-button qz-article-button--primary">
        {T.apply}
      </button>
      <button type="button" className="qz-article-button" onClick={onCancel}>
        {T.cancel}
      </button>
      {state.error ? (
        <div className="qz-article-form__error" role="alert">
          {state.error}
        </div>
      ) : null}
    </form>
  );
}

export function FormulaForm({
  state,
  onChange,
  onSubmit,
  onCancel,
}: {
  state: FormulaFormState;
  onChange: (latex: string) => void;
  onSubmit: () => void;
  onCancel: () => void;
}) {
  const field = useFocusOnOpen<HTMLInputElement>(state.open);
  if (!state.open) return null;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <form className="qz-article-form" onSubmit={submit}>
      <label className="qz-article-form__field">
        <span>{T.formulaField}</span>
        <input
          ref={field}
          type="text"
          value={state.latex}
          placeholder={T.formulaPlaceholder}
          onChange={(event) => onChange(event.target.value)}
        />
      </label>
      <span className="qz-article-form__preview" aria-live="polite">
        {state.latex.trim() ? <ArticleMath latex={state.latex} inline /> : null}
      </span>
      <button type="submit" className="qz-article-button qz-article-button--primary">
        {state.pos === null ? T.insert : T.save}
      </button>
      <button type="button" className="qz-article-button" onClick={onCancel}>
        {T.cancel}
      </button>
    </form>
  );
}
