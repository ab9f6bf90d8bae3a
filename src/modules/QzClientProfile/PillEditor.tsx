// The person's tags (or groups) as coloured pills with a type-ahead over the catalogue, which can also create,
// rename, recolour and delete catalogue entries.
import { Pencil, Trash2, X } from 'lucide-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import type { CustomerPill, PillKind } from '../../api/decoders/customerBlocks';
import { IconButton, PlainButton, Popover, PopoverAnchor, PopoverContent, qzLiteModal } from '../../tolvane/ui';
import { ChipEditor } from './ChipEditor';
import { PILL_TEXTS as T } from './noteTexts';
import { hasPillNamed, pillStyle, pillSuggestions } from './pillModel';
import { usePillCatalogue } from './usePillCatalogue';

interface Props {
  kind: PillKind;
  personId: number | null;
  items: CustomerPill[];
  onChanged: () => void;
}

const POPOVER_MARK = 'data-qz-pill-popover';

function Pill({
  item,
  onEdit,
  onRemove,
}: {
  item: CustomerPill;
  onEdit: (name: string, color: string) => Promise<boolean>;
  onRemove: () => void;
}) {
  const [open, setOpen] = useState(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverAnchor asChild>
        <span className="qz-client-tag" style={pillStyle(item.color)}>
          <span
            role="button"
            tabIndex={0}
            className="qz-client-tag__name"
            onClick={() => setOpen(true)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                setOpen(true);
              }
            }}
          >
            {item.name}
          </span>
          <button
            type="button"
            className="qz-client-tag__close"
            aria-label={`${T.removeFromPerson} ${item.name}`}
            onClick={onRemove}
          >
            <X size={12} aria-hidden="true" />
          </button>
        </span>
      </PopoverAnchor>
      <PopoverContent align="start" className="qz-client-popover" {...{ [POPOVER_MARK]: '' }}>
        <ChipEditor
          name={item.name}
          color={item.color}
          onCancel={() => setOpen(false)}
          onSave={async (name, color) => {
            const ok = await onEdit(name, color);
            if (ok) setOpen(false);
            return ok;
          }}
        />
      </PopoverContent>
    </Popover>
  );
}

/** Local name and colour of pills edited since the card was loaded. */
function useOverrides(items: CustomerPill[]) {
  const [overrides, setOverrides] = useState(new Map<number, CustomerPill>());
  useEffect(() => setOverrides(new Map()), [items]);
  const shown = items.map((item) => (item.id !== null ? (overrides.get(item.id) ?? item) : item));
  const override = (item: CustomerPill) =>
    item.id !== null && setOverrides((before) => new Map(before).set(item.id as number, item));
  return { shown, override };
}

export function PillEditor({ kind, personId, items, onChanged }: Props) {
  const api = usePillCatalogue(kind, personId, onChanged);
  const { shown, override } = useOverrides(items);
  const [typed, setTyped] = useState('');
  const [open, setOpen] = useState(false);
  const [editingEntry, setEditingEntry] = useState<CustomerPill | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const listId = useId();
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const outside = (event: Event) => {
      const target = event.target as Element | null;
      if (box.current?.contains(target) || target?.closest?.(`[${POPOVER_MARK}]`)) return;
      setOpen(false);
      setEditingEntry(null);
    };
    document.addEventListener('pointerdown', outside);
    document.addEventListener('focusin', outside);
    return () => {
      document.removeEventListener('pointerdown', outside);
      document.removeEventListener('focusin', outside);
    };
  }, [open]);

  const show = () => {
    setOpen(true);
    api.loadCatalogue();
  };
  const assign = (raw: string, color = '') => {
    const name = raw.trim();
    if (!name) return;
    setTyped('');
    setOpen(false);
    if (hasPillNamed(shown, name)) return;
    void api.assign(name, color);
  };
  /** Arrow keys move between the input and the suggestions. */
  const moveFocus = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    const stops = [input.current, ...(box.current?.querySelectorAll<HTMLElement>('.qz-client-suggest__pick') ?? [])];
    const at = stops.indexOf(event.target as HTMLInputElement);
    const next = stops[at + (event.key === 'ArrowDown' ? 1 : -1)];
    if (!next) return;
    event.preventDefault();
    next.focus();
  };
  const onPickKey = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key === 'Escape') {
      // Focusing the input opens the suggestions; closing comes after.
      input.current?.focus();
      setOpen(false);
    } else moveFocus(event);
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' && !open) {
      event.preventDefault();
      show();
      return;
    }
    moveFocus(event);
    if (event.key === 'Enter') {
      event.preventDefault();
      assign(typed);
    } else if (event.key === 'Backspace' && typed === '' && shown.length > 0) {
      void api.removeFromPerson(shown[shown.length - 1]);
    } else if (event.key === 'Escape') {
      setOpen(false);
      input.current?.blur();
    }
  };
  const editPill = async (item: CustomerPill, name: string, color: string) => {
    if (kind === 'group' && name === item.name && color === item.color) return true;
    const ok = await api.save(item.id, name, color);
    if (ok) override({ id: item.id, name, color });
    return ok;
  };
  const removeEntry = async (entry: CustomerPill) => {
    const title = kind === 'tag' ? T.confirmTag(entry.name) : T.confirmGroup(entry.name);
    if (await qzLiteModal.confirm({ title, successText: T.remove, cancelText: T.cancel })) {
      await api.removeEntry(entry);
    }
  };
  const suggestions = pillSuggestions(api.catalogue, shown, typed);
  const label = kind === 'tag' ? T.tagInput : T.groupInput;

  return (
    <div className="qz-client-pill-editor" ref={box} data-pill-kind={kind}>
      <p className="qz-client-tech__label">{kind === 'tag' ? T.tags : T.groups}</p>
      <div className="qz-client-pills">
        {shown.map((item, index) => (
          <Pill
            key={item.id ?? `p${index}`}
            item={item}
            onEdit={(name, color) => editPill(item, name, color)}
            onRemove={() => void api.removeFromPerson(item)}
          />
        ))}
        <input
          ref={input}
          className="qz-client-pill-editor__input"
          aria-label={label}
          placeholder={label}
          value={typed}
          aria-controls={open ? listId : undefined}
          onFocus={show}
          onChange={(event) => {
            setTyped(event.target.value);
            show();
          }}
          onKeyDown={onKey}
        />
      </div>
      {open ? (
        <div id={listId} className="qz-client-suggest" role="group" aria-label={T.suggestions}>
          {editingEntry ? (
            <ChipEditor
              name={editingEntry.name}
              color={editingEntry.color}
              onCancel={() => setEditingEntry(null)}
              onSave={async (name, color) => {
                const ok = await api.save(editingEntry.id, name, color);
                if (ok) setEditingEntry(null);
                return ok;
              }}
            />
          ) : api.loading ? (
            <p className="qz-client-muted">{T.loading}</p>
          ) : suggestions.length === 0 && typed.trim() ? (
            <PlainButton className="qz-client-suggest__create" onClick={() => assign(typed)}>
              {T.create}
              <b>{typed.trim().toLowerCase()}</b>
            </PlainButton>
          ) : (
            suggestions.map((entry, index) => (
              <div key={entry.id ?? `s${index}`} className="qz-client-suggest__row">
                <PlainButton
                  className="qz-client-suggest__pick"
                  onKeyDown={onPickKey}
                  onClick={() => assign(entry.name, entry.color)}
                >
                  <span className="qz-client-suggest__swatch" style={pillStyle(entry.color)} aria-hidden="true" />
                  {entry.name}
                </PlainButton>
                <IconButton size="sm" aria-label={T.edit} title={T.edit} onClick={() => setEditingEntry(entry)}>
                  <Pencil size={12} aria-hidden="true" />
                </IconButton>
                <IconButton size="sm" aria-label={T.remove} title={T.remove} onClick={() => void removeEntry(entry)}>
                  <Trash2 size={12} aria-hidden="true" />
                </IconButton>
              </div>
            ))
          )}
        </div>
      ) : null}
    </div>
  );
}
