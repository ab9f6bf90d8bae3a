// The catalogue of automatic fields: searchable by key, title and example, grouped; picking closes it.
import { useState } from 'react';
import { AUTO_FIELDS, AUTO_GROUP_LABELS, type AutoField, type AutoGroup } from './templateModel';
import { TEMPLATE_TEXTS as T } from './templateTexts';

const GROUPS: AutoGroup[] = ['system', 'me', 'peer'];

export function matchingFields(query: string): AutoField[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [...AUTO_FIELDS];
  return AUTO_FIELDS.filter((field) =>
    [field.key, field.title, field.example].some((part) => part.toLowerCase().includes(needle)),
  );
}

export function VariablePicker({ label, onPick }: { label: string; onPick: (field: AutoField) => void }) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const found = matchingFields(query);
  const pick = (field: AutoField) => {
    setOpen(false);
    setQuery('');
    onPick(field);
  };
  return (
    <span className="qz-tpl-picker">
      <button type="button" className="qz-tpl-btn" aria-expanded={open} onClick={() => setOpen(!open)}>
        {label}
      </button>
      {open ? (
        <div className="qz-tpl-picker__panel">
          <input
            className="qz-tpl-input"
            type="search"
            value={query}
            placeholder={T.catalogueSearch}
            aria-label={T.catalogueSearch}
            onChange={(event) => setQuery(event.target.value)}
          />
          {found.length === 0 ? <p className="qz-tpl-hint">{T.nothing}</p> : null}
          {GROUPS.map((group) => {
            const items = found.filter((field) => field.group === group);
            if (!items.length) return null;
            return (
              <div key={group} className="qz-tpl-picker__group">
                <span className="qz-tpl-caption">{AUTO_GROUP_LABELS[group]}</span>
                {items.map((field) => (
                  <button
                    key={field.key}
                    type="button"
                    className="qz-tpl-picker__item"
                    title={T.example(field.example)}
                    onClick={() => pick(field)}
                  >
                    <span>{field.title}</span>
                    <code>{`{{${field.key}}}`}</code>
                    <span className="qz-tpl-hint">{field.example}</span>
                  </button>
                ))}
              </div>
            );
          })}
        </div>
      ) : null}
    </span>
  );
}
