// The managing views of the templates popover: the create, edit and copy form, and the delete confirmation.
import { Trash2 } from 'lucide-react';
import { useRef, useState } from 'react';
import { cn } from '../../tolvane/ui';
import { bodyVariables, type TemplateForm } from './templateModel';
import { TEMPLATE_TEXTS as T } from './templateTexts';
import type { TemplatesState } from './useTemplates';
import { VariablePicker } from './VariablePicker';

interface FormProps {
  state: TemplatesState;
  manageScopes: ReadonlyArray<'user' | 'global'>;
}

function VarsTab({ state }: { state: TemplatesState }) {
  const { form, setForm } = state;
  const patch = (next: Partial<TemplateForm>) => setForm({ ...form, ...next });
  const fromText = () => {
    const listed = new Set(form.vars.map((row) => row.name));
    const added = bodyVariables(form.body)
      .filter((name) => !listed.has(name))
      .map((name) => ({ name, required: false, def: '', description: '' }));
    patch({ detectVars: false, vars: [...form.vars, ...added] });
  };
  if (state.formMode === 'copy') return <p className="qz-tpl-hint">{T.copyVars}</p>;
  return (
    <div className="qz-tpl-vars">
      <label className="qz-tpl-check">
        <input
          type="checkbox"
          checked={form.detectVars}
          onChange={(event) => patch({ detectVars: event.target.checked })}
        />
        {T.detect}
      </label>
      {form.detectVars ? (
        <div className="qz-tpl-actions is-start">
          <span className="qz-tpl-hint">{T.detectOn}</span>
          <button type="button" className="qz-tpl-btn" onClick={fromText}>
            {T.collect}
          </button>
          <button type="button" className="qz-tpl-btn" onClick={() => patch({ detectVars: false })}>
            {T.manual}
          </button>
        </div>
      ) : (
        <>
          <div className="qz-tpl-actions is-start">
            <span className="qz-tpl-caption">{T.varsTitle}</span>
            <button type="button" className="qz-tpl-btn" onClick={fromText}>
              {T.fromText}
            </button>
            <button
              type="button"
              className="qz-tpl-btn"
              onClick={() =>
                patch({
                  detectVars: false,
                  vars: [...form.vars, { name: '', required: false, def: '', description: '' }],
                })
              }
            >
              {T.add}
            </button>
          </div>
          {form.vars.length === 0 ? <p className="qz-tpl-hint">{T.noVars}</p> : null}
          {form.vars.map((row, index) => {
            const change = (next: Partial<typeof row>) =>
              patch({ vars: form.vars.map((entry, at) => (at === index ? { ...entry, ...next } : entry)) });
            return (
              <div key={index} className="qz-tpl-var">
                <input
                  className="qz-tpl-input"
                  aria-label={T.varName}
                  placeholder={T.varNamePlaceholder}
                  value={row.name}
                  onChange={(e) => change({ name: e.target.value })}
                />
                <input
                  className="qz-tpl-input"
                  aria-label={T.varDefault}
                  placeholder={T.varDefaultPlaceholder}
                  value={row.def}
                  onChange={(e) => change({ def: e.target.value })}
                />
                <input
                  className="qz-tpl-input"
                  aria-label={T.varHint}
                  placeholder={T.varHintPlaceholder}
                  value={row.description}
                  onChange={(e) => change({ description: e.target.value })}
                />
                <label className="qz-tpl-check">
                  <input
                    type="checkbox"
                    checked={row.required}
                    onChange={(e) => change({ required: e.target.checked })}
                  />
                  {T.varRequired}
                </label>
                <button
                  type="button"
                  className="qz-tpl-icon"
                  aria-label={T.varRemove}
                  title={T.varRemove}
                  onClick={() => patch({ vars: form.vars.filter((_, at) => at !== index) })}
                >
                  <Trash2 size={14} aria-hidden="true" />
                </button>
              </div>
            );
          })}
        </>
      )}
    </div>
  );
}

function MainTab({ state, manageScopes }: FormProps) {
  const { form, setForm, formMode } = state;
  const [more, setMore] = useState(false);
  const bodyRef = useRef<HTMLTextAreaElement>(null);
  const patch = (next: Partial<TemplateForm>) => setForm({ ...form, ...next });
  const insertVariable = (key: string) => {
    const field = bodyRef.current;
    const start = field?.selectionStart ?? form.body.length;
    const end = field?.selectionEnd ?? start;
    const token = `{{${key}}}`;
    patch({ body: form.body.slice(0, start) + token + form.body.slice(end) });
    requestAnimationFrame(() => {
      field?.focus();
      field?.setSelectionRange(start + token.length, start + token.length);
    });
  };
  return (
    <div className="qz-tpl-form">
      {formMode !== 'edit' ? (
        <div className="qz-tpl-actions is-start">
          {manageScopes.includes('user') ? (
            <label className="qz-tpl-check">
              <input type="checkbox" checked={form.scope === 'user'} onChange={() => patch({ scope: 'user' })} />
              {T.scopeMine}
            </label>
          ) : null}
          {manageScopes.includes('global') ? (
            <label className="qz-tpl-check">
              <input type="checkbox" checked={form.scope === 'global'} onChange={() => patch({ scope: 'global' })} />
              {T.scopeGlobal}
            </label>
          ) : null}
        </div>
      ) : null}
      <label className="qz-tpl-field">
        <span className="qz-tpl-caption">{T.name}</span>
        <input
          className="qz-tpl-input"
          placeholder={T.namePlaceholder}
          value={form.title}
          onChange={(e) => patch({ title: e.target.value })}
        />
      </label>
      <label className="qz-tpl-check">
        <input type="checkbox" checked={form.isActive} onChange={(e) => patch({ isActive: e.target.checked })} />
        {T.active}
      </label>
      <button type="button" className="qz-tpl-link" aria-expanded={more} onClick={() => setMore(!more)}>
        {T.more}
      </button>
      {more ? (
        <>
          <label className="qz-tpl-field">
            <span className="qz-tpl-caption">{T.codeLabel}</span>
            <input
              className="qz-tpl-input"
              placeholder={T.codePlaceholder}
              value={form.code}
              readOnly={formMode === 'edit'}
              onChange={(e) => patch({ code: e.target.value })}
            />
            <span className="qz-tpl-hint">{formMode === 'edit' ? T.codeHintEdit : T.codeHint}</span>
          </label>
          <label className="qz-tpl-field">
            <span className="qz-tpl-caption">{T.descriptionLabel}</span>
            <input
              className="qz-tpl-input"
              placeholder={T.descriptionPlaceholder}
              value={form.description}
              onChange={(e) => patch({ description: e.target.value })}
            />
            <span className="qz-tpl-hint">{T.descriptionHint}</span>
          </label>
          <label className="qz-tpl-field">
            <span className="qz-tpl-caption">{T.tagsLabel}</span>
            <input
              className="qz-tpl-input"
              placeholder={T.tagsPlaceholder}
              value={form.tags}
              onChange={(e) => patch({ tags: e.target.value })}
            />
            <span className="qz-tpl-hint">{T.tagsHint}</span>
          </label>
        </>
      ) : null}
      <div className="qz-tpl-field">
        <div className="qz-tpl-body-head">
          <label className="qz-tpl-caption" htmlFor="qz-tpl-body">
            {T.bodyLabel}
          </label>
          {formMode !== 'copy' ? (
            <VariablePicker label={T.varsTitle} onPick={(field) => insertVariable(field.key)} />
          ) : null}
        </div>
        <textarea
          id="qz-tpl-body"
          ref={bodyRef}
          className="qz-tpl-input qz-tpl-body"
          placeholder={T.bodyPlaceholder}
          value={form.body}
          readOnly={formMode === 'copy'}
          onChange={(e) => patch({ body: e.target.value })}
        />
      </div>
    </div>
  );
}

export function EditView(props: FormProps) {
  const { state } = props;
  const [tab, setTab] = useState<'main' | 'vars'>('main');
  const ready = state.form.title.trim() !== '' && state.form.body.trim() !== '';
  return (
    <div className="qz-tpl-edit">
      <div className="qz-tpl-tabs" role="tablist">
        {(['main', 'vars'] as const).map((key) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            className={cn('qz-tpl-tab', tab === key && 'is-on')}
            onClick={() => setTab(key)}
          >
            {key === 'main' ? T.tabMain : T.tabVars}
          </button>
        ))}
      </div>
      {tab === 'main' ? <MainTab {...props} /> : <VarsTab state={state} />}
      {state.formError ? (
        <p className="qz-tpl-error" role="alert">
          {state.formError}
        </p>
      ) : null}
      <div className="qz-tpl-actions">
        <button type="button" className="qz-tpl-btn is-primary" disabled={!ready || state.saving} onClick={state.save}>
          {state.saving ? T.saving : state.formMode === 'copy' ? T.saveCopy : T.save}
        </button>
      </div>
    </div>
  );
}

export function DeleteView({ state }: { state: TemplatesState }) {
  const target = state.source;
  return (
    <div className="qz-tpl-delete">
      <strong>{T.deleteAsk}</strong>
      {target ? (
        <p className="qz-tpl-delete__what">
          <span>{target.title}</span>
          {target.code ? <code>{target.code}</code> : null}
          <span className="qz-tpl-chip">{target.scope === 'global' ? T.badgeGlobal : T.badgeMine}</span>
        </p>
      ) : null}
      {state.formError ? (
        <p className="qz-tpl-error" role="alert">
          {state.formError}
        </p>
      ) : null}
      <div className="qz-tpl-actions">
        <button type="button" className="qz-tpl-btn is-danger" disabled={state.saving} onClick={state.remove}>
          {state.saving ? T.deleting : T.remove}
        </button>
      </div>
    </div>
  );
}
