// The card's notes: add, edit and delete (after a confirmation), paged by 20. Every change reloads the first page;
// an answer for an earlier person is dropped.
import { useEffect, useRef, useState } from 'react';
import { NOTE_PATHS, customerGet, customerPost } from '../../api/customerApi';
import { notesPageOf, type CustomerNote, type NotesPage } from '../../api/decoders/customerBlocks';
import { Button, PlainButton, qzLiteModal, Textarea, toast } from '../../tolvane/ui';
import { NOTE_TEXTS as T } from './noteTexts';

const PAGE = 20;

interface NotesState extends NotesPage {
  offset: number;
  loading: boolean;
}

function useNotes(personId: number | null, initial: NotesPage) {
  const [state, setState] = useState<NotesState>({ ...initial, offset: initial.items.length, loading: false });
  const person = useRef(personId);
  person.current = personId;
  useEffect(() => setState({ ...initial, offset: initial.items.length, loading: false }), [initial]);

  const load = async (offset: number) => {
    const id = person.current;
    if (id === null) return;
    setState((before) => ({ ...before, loading: true }));
    try {
      const page = notesPageOf(await customerGet(NOTE_PATHS.list, { person_id: id, limit: PAGE, offset }));
      if (person.current !== id) return;
      setState((before) => ({
        items: offset === 0 ? page.items : [...before.items, ...page.items],
        total: page.total,
        offset: offset + page.items.length,
        loading: false,
      }));
    } catch {
      if (person.current === id) setState((before) => ({ ...before, loading: false }));
    }
  };

  /** Runs a change; on success says `done` and reloads the first page. */
  const change = async (path: string, body: Record<string, unknown>, done: string): Promise<boolean> => {
    if (person.current === null) return false;
    try {
      await customerPost(path, body);
    } catch {
      return false;
    }
    toast.success(done);
    void load(0);
    return true;
  };
  return { state, load, change };
}

function NoteEditor({
  initial,
  onCancel,
  onSave,
  placeholder,
}: {
  initial: string;
  onCancel: () => void;
  onSave: (text: string) => Promise<boolean>;
  placeholder?: string;
}) {
  const [value, setValue] = useState(initial);
  const [busy, setBusy] = useState(false);
  return (
    <div className="qz-client-note-editor">
      <Textarea
        className="qz-client-textarea"
        aria-label={T.noteLabel}
        placeholder={placeholder}
        value={value}
        rows={3}
        // eslint-disable-next-line jsx-a11y/no-autofocus -- the editor opens on the user's press
        autoFocus
        onChange={(event) => setValue(event.target.value)}
      />
      <div className="qz-client-note-editor__tools">
        <Button variant="ghost" size="sm" onClick={onCancel} disabled={busy}>
          {T.cancel}
        </Button>
        <Button
          size="sm"
          disabled={busy || !value.trim()}
          onClick={() => {
            setBusy(true);
            void onSave(value).then((ok) => !ok && setBusy(false));
          }}
        >
          {T.save}
        </Button>
      </div>
    </div>
  );
}

function NoteItem({
  note,
  onSave,
  onRemove,
}: {
  note: CustomerNote;
  onSave: (body: string) => Promise<boolean>;
  onRemove: () => Promise<boolean>;
}) {
  const [editing, setEditing] = useState(false);
  const remove = async () => {
    const sure = await qzLiteModal.confirm({ title: T.confirmRemove, successText: T.remove, cancelText: T.cancel });
    if (sure && (await onRemove())) setEditing(false);
  };
  return (
    <li className="qz-client-note">
      <p className="qz-client-note__meta">
        <b>{note.author}</b> {note.createdAt}
      </p>
      {editing ? (
        <NoteEditor
          initial={note.body}
          onCancel={() => setEditing(false)}
          // Saved as typed: only the blank text is refused.
          onSave={async (text) => {
            const ok = await onSave(text);
            if (ok) setEditing(false);
            return ok;
          }}
        />
      ) : (
        <>
          <p className="qz-client-note__body">{note.body}</p>
          <div className="qz-client-note__tools">
            <PlainButton className="qz-client-block__action" onClick={() => setEditing(true)}>
              {T.edit}
            </PlainButton>
            <PlainButton className="qz-client-block__action" onClick={() => void remove()}>
              {T.remove}
            </PlainButton>
          </div>
        </>
      )}
    </li>
  );
}

export function NotesBlock({ personId, initial }: { personId: number | null; initial: NotesPage }) {
  const { state, load, change } = useNotes(personId, initial);
  const [adding, setAdding] = useState(false);
  return (
    <section className="qz-client-block" aria-label={T.title}>
      <div className="qz-client-block__head">
        <h3 className="qz-client-block__title">{T.title}</h3>
        {adding ? null : (
          <PlainButton className="qz-client-block__action" onClick={() => setAdding(true)}>
            {T.add}
          </PlainButton>
        )}
      </div>
      {adding ? (
        <NoteEditor
          initial=""
          placeholder={T.placeholder}
          onCancel={() => setAdding(false)}
          onSave={async (text) => {
            const ok = await change(NOTE_PATHS.add, { person_id: personId, body: text.trim() }, T.added);
            if (ok) setAdding(false);
            return ok;
          }}
        />
      ) : null}
      {state.items.length === 0 && !adding ? <p className="qz-client-muted">{T.empty}</p> : null}
      <ul className="qz-client-notes">
        {state.items.map((note, index) => (
          <NoteItem
            key={note.id ?? `n${index}`}
            note={note}
            onSave={(body) => change(NOTE_PATHS.save, { id: note.id, body }, T.saved)}
            onRemove={() => change(NOTE_PATHS.remove, { id: note.id }, T.removed)}
          />
        ))}
      </ul>
      {state.total > state.items.length ? (
        <Button variant="outline" size="sm" disabled={state.loading} onClick={() => void load(state.offset)}>
          {state.loading ? T.loading : T.more}
        </Button>
      ) : null}
    </section>
  );
}
