// The list and render views of the templates popover.
import { X } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { cn } from '../../tolvane/ui';
import {
  AUTO_FIELDS,
  AUTO_KEYS,
  recentSection,
  rowSubtitle,
  tagsOf,
  variablesOf,
  type Template,
} from './templateModel';
import { TEMPLATE_TEXTS as T } from './templateTexts';
import type { Scope, TemplatesState } from './useTemplates';

interface ViewProps {
  state: TemplatesState;
  canManage: boolean;
}

/** The rows' pick buttons are one tab stop; the arrow keys, Home and End move between them. */
function moveFocus(event: KeyboardEvent<HTMLElement>) {
  const keys = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
  if (!keys.includes(event.key)) return;
  const rows = [...event.currentTarget.querySelectorAll<HTMLButtonElement>('.qz-tpl-row__pick')];
  const at = rows.indexOf(document.activeElement as HTMLButtonElement);
  if (at < 0) return;
  event.preventDefault();
  const next =
    event.key === 'Home' ? 0 : event.key === 'End' ? rows.length - 1 : at + (event.key === 'ArrowDown' ? 1 : -1);
  const target = rows[Math.max(0, Math.min(rows.length - 1, next))];
  rows.forEach((row) => (row.tabIndex = row === target ? 0 : -1));
  target.focus();
}

function Row({ template, state, canManage, first }: ViewProps & { template: Template; first: boolean }) {
  return (
    <li className="qz-tpl-row">
      <button type="button" className="qz-tpl-row__pick" tabIndex={first ? 0 : -1} onClick={() => state.pick(template)}>
        <span className="qz-tpl-row__title">{template.title}</span>
        <span className="qz-tpl-row__sub">{rowSubtitle(template)}</span>
      </button>
      {canManage ? (
        <span className="qz-tpl-row__tools">
          <button type="button" className="qz-tpl-link" onClick={() => state.openForm('edit', template)}>
            {T.edit}
          </button>
          <button type="button" className="qz-tpl-link" onClick={() => state.openForm('copy', template)}>
            {T.copy}
          </button>
          <button type="button" className="qz-tpl-link is-danger" onClick={() => state.askDelete(template)}>
            {T.remove}
          </button>
        </span>
      ) : null}
    </li>
  );
}

export function ListView({ state, canManage }: ViewProps) {
  const { list } = state;
  const tags = tagsOf(list.items);
  const recent = recentSection(state.recents, list.items);
  return (
    // eslint-disable-next-line jsx-a11y/no-static-element-interactions -- arrow keys between the rows' buttons
    <div className="qz-tpl-list-view" onKeyDown={moveFocus}>
      <div className="qz-tpl-search">
        <input
          className="qz-tpl-input"
          type="search"
          value={list.search}
          placeholder={T.search}
          aria-label={T.search}
          onChange={(event) => list.setSearch(event.target.value)}
        />
        {list.search ? (
          <button
            type="button"
            className="qz-tpl-icon"
            aria-label={T.clearSearch}
            title={T.clearSearch}
            onClick={() => list.setSearch('')}
          >
            <X size={14} aria-hidden="true" />
          </button>
        ) : null}
        <select
          className="qz-tpl-input qz-tpl-scope"
          aria-label={T.scopeLabel}
          value={list.scope}
          onChange={(event) => list.setScope(event.target.value as Scope)}
        >
          {(Object.keys(T.scopes) as Scope[]).map((scope) => (
            <option key={scope} value={scope}>
              {T.scopes[scope]}
            </option>
          ))}
        </select>
      </div>
      {tags.length ? (
        <div className="qz-tpl-tags" role="group" aria-label={T.topics}>
          <span className="qz-tpl-caption">{T.topics}</span>
          {tags.map((tag) => (
            <button
              key={tag}
              type="button"
              title={T.topic(tag)}
              aria-pressed={list.tag === tag}
              className={cn('qz-tpl-chip', list.tag === tag && 'is-on')}
              onClick={() => list.setTag(list.tag === tag ? '' : tag)}
            >
              {`#${tag}`}
            </button>
          ))}
          {list.tag ? (
            <button type="button" className="qz-tpl-link" onClick={() => list.setTag('')}>
              {T.resetTopic}
            </button>
          ) : (
            <span className="qz-tpl-hint">{T.topicHint}</span>
          )}
        </div>
      ) : null}
      {list.error ? (
        <p className="qz-tpl-error" role="alert">
          {list.error}
        </p>
      ) : null}
      {list.loading && !list.items.length ? <p className="qz-tpl-hint">{T.loading}</p> : null}
      {recent.length ? (
        <section aria-label={T.recent}>
          <span className="qz-tpl-caption">{T.recent}</span>
          <ul className="qz-tpl-rows">
            {recent.map((template, index) => (
              <Row
                key={`r${template.id}`}
                template={template}
                state={state}
                canManage={canManage}
                first={index === 0}
              />
            ))}
          </ul>
        </section>
      ) : null}
      {!list.loading && !list.items.length && !list.error ? <p className="qz-tpl-hint">{T.nothing}</p> : null}
      <ul className="qz-tpl-rows">
        {list.items.map((template, index) => (
          <Row
            key={template.id}
            template={template}
            state={state}
            canManage={canManage}
            first={index === 0 && recent.length === 0}
          />
        ))}
      </ul>
    </div>
  );
}

export function RenderView({ state }: ViewProps) {
  const [autoOpen, setAutoOpen] = useState(false);
  const template = state.active;
  const vars = template ? variablesOf(template) : [];
  const auto = vars.filter((spec) => AUTO_KEYS.has(spec.name));
  const inputs = vars.filter((spec) => !AUTO_KEYS.has(spec.name));
  const [inputsOpen, setInputsOpen] = useState(inputs.length <= 3);
  if (!template) return null;
  return (
    <div className="qz-tpl-render">
      <pre className="qz-tpl-preview">{template.body}</pre>
      {auto.length ? (
        <div className="qz-tpl-auto">
          <button type="button" className="qz-tpl-link" aria-expanded={autoOpen} onClick={() => setAutoOpen(!autoOpen)}>
            {T.autoFields(auto.length)}
            {autoOpen ? T.hide : T.show}
          </button>
          {autoOpen ? (
            <ul className="qz-tpl-auto__list">
              {auto.map((spec) => {
                const field = AUTO_FIELDS.find((entry) => entry.key === spec.name);
                return (
                  <li key={spec.name}>
                    <span>{field?.title ?? spec.name}</span>
                    <strong>{state.values[spec.name] || T.noValue}</strong>
                    <code>{`{{${spec.name}}}`}</code>
                  </li>
                );
              })}
            </ul>
          ) : null}
        </div>
      ) : null}
      {inputs.length > 3 && !inputsOpen ? (
        <button type="button" className="qz-tpl-link" onClick={() => setInputsOpen(true)}>
          {T.showFields(inputs.length)}
        </button>
      ) : null}
      {inputs.length && inputsOpen ? (
        <div className="qz-tpl-inputs">
          {inputs.length > 3 ? (
            <div className="qz-tpl-inputs__head">
              <span className="qz-tpl-caption">{T.fields(inputs.length)}</span>
              <button type="button" className="qz-tpl-link" onClick={() => setInputsOpen(false)}>
                {T.hideFields}
              </button>
            </div>
          ) : null}
          {inputs.map((spec) => (
            <label key={spec.name} className="qz-tpl-field">
              <span className="qz-tpl-caption">{`${spec.name}${spec.required ? ' *' : ''}`}</span>
              <input
                className="qz-tpl-input"
                value={state.values[spec.name] ?? ''}
                placeholder={spec.description ?? undefined}
                onChange={(event) => state.setValue(spec.name, event.target.value)}
              />
            </label>
          ))}
        </div>
      ) : null}
      {state.shown ? (
        <textarea className="qz-tpl-input qz-tpl-result" readOnly value={state.shown.text} aria-label={T.preview} />
      ) : null}
      {state.renderError ? (
        <p className="qz-tpl-error" role="alert">
          {state.renderError}
        </p>
      ) : null}
      <div className="qz-tpl-actions">
        <button type="button" className="qz-tpl-btn" disabled={Boolean(state.rendering)} onClick={state.preview}>
          {state.rendering === 'preview' ? T.previewing : T.preview}
        </button>
        <button
          type="button"
          className="qz-tpl-btn is-primary"
          disabled={Boolean(state.rendering)}
          onClick={state.insertRendered}
        >
          {T.insert}
        </button>
      </div>
    </div>
  );
}
