// The card's contacts: the rows (ContactRow.tsx), the add form whose kind is the chosen one or the guess from the
// typed value, dragging stored contacts to a new order, and the phone-line panel under one phone at a time. Every
// change fetches the list again and asks the conversation's delivery channels to refresh the person's endpoints.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { CONTACT_PATHS, customerGet, customerPost } from '../../api/customerApi';
import { customerContactsOf, type CustomerContact } from '../../api/decoders/customer';
import { requestEndpointsRefresh } from '../../store/endpointsRefresh';
import { Button, PlainButton, QzInput, toast } from '../../tolvane/ui';
import { CONTACT_KINDS, contactKindCode, contactKindLabel, detectContactKind } from './contactKind';
import { ContactRow, KindIcon, type RowActions } from './ContactRow';
import { CONTACT_TEXTS as T } from './contactTexts';
import { VatsCallPanel } from './VatsCallPanel';

const ACTION_PATHS = {
  setPreferred: CONTACT_PATHS.setPreferred,
  toggleActive: CONTACT_PATHS.toggleActive,
  remove: CONTACT_PATHS.remove,
} as const;

/** Moves the dragged stored contact to the target's place. */
export function movedContacts(contacts: CustomerContact[], dragged: number, target: number): CustomerContact[] {
  const from = contacts.findIndex((contact) => contact.id === dragged);
  const to = contacts.findIndex((contact) => contact.id === target);
  if (from < 0 || to < 0 || from === to) return contacts;
  const next = [...contacts];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

function AddForm({ onAdd }: { onAdd: (kind: string, value: string, label: string) => Promise<boolean> }) {
  const [kind, setKind] = useState('');
  const [value, setValue] = useState('');
  const [label, setLabel] = useState('');
  const shownKind = kind || (value.trim() ? detectContactKind(value).kind : '');
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!value.trim()) {
      toast.warning(T.fillForm);
      return;
    }
    if (await onAdd(kind || detectContactKind(value).kind, value.trim(), label.trim())) {
      setKind('');
      setValue('');
      setLabel('');
    }
  };
  return (
    <form className="qz-client-contact-form" onSubmit={(event) => void submit(event)}>
      <label className="qz-client-contact-form__kind">
        <KindIcon kind={shownKind} />
        <select aria-label={T.kindMenu} value={kind} onChange={(event) => setKind(event.target.value)}>
          <option value="">{shownKind ? contactKindLabel(shownKind) : T.kindButton}</option>
          {CONTACT_KINDS.map(([code, title]) => (
            <option key={code} value={code}>
              {title}
            </option>
          ))}
        </select>
      </label>
      <QzInput
        aria-label={T.kindButton}
        placeholder={T.valuePlaceholder}
        value={value}
        onChange={(event) => setValue(event.target.value)}
      />
      <QzInput
        label={T.labelField}
        placeholder={T.labelPlaceholder}
        value={label}
        onChange={(event) => setLabel(event.target.value)}
      />
      <Button type="submit" size="sm">
        {T.submit}
      </Button>
    </form>
  );
}

interface Props {
  personId: number | null;
  initial: CustomerContact[];
  /** The channel account of the card's phone line; empty without one. */
  lineAccount: string;
}

function useContactList(personId: number | null, initial: CustomerContact[]) {
  const [contacts, setContacts] = useState(initial);
  useEffect(() => setContacts(initial), [initial]);
  const person = useRef(personId);
  person.current = personId;

  const refresh = async () => {
    const id = person.current;
    if (id === null) return;
    requestEndpointsRefresh({ person_id: id });
    const answer = await customerGet(CONTACT_PATHS.list, { person_id: id }).catch(() => null);
    if (answer && person.current === id) setContacts(customerContactsOf(answer));
  };
  const post = async (path: string, body: Record<string, unknown>, quiet = false): Promise<boolean> => {
    if (person.current === null) return false;
    try {
      await customerPost(path, body, { quiet });
      return true;
    } catch {
      return false;
    } finally {
      void refresh();
    }
  };
  const dragged = useRef<number | null>(null);
  const actions: RowActions = {
    act: (kind, id) =>
      void post(ACTION_PATHS[kind], { id }).then((ok) => ok && kind === 'remove' && toast.success(T.removed)),
    save: (id, value, label) => post(CONTACT_PATHS.save, { id, value, ...(label ? { label } : {}) }),
    drag: {
      start: (id) => (dragged.current = id),
      drop: (target) => {
        const from = dragged.current;
        dragged.current = null;
        if (from === null || person.current === null) return;
        const next = movedContacts(contacts, from, target);
        if (next === contacts) return;
        setContacts(next);
        const ids = next.flatMap((contact) => (contact.id !== null ? [contact.id] : []));
        // A failed reorder keeps the local order until the next reload.
        customerPost(CONTACT_PATHS.reorder, { ids }, { quiet: true }).then(
          () => void refresh(),
          () => toast.error(T.reorderFailed),
        );
      },
    },
  };
  const add = async (kind: string, value: string, label: string): Promise<boolean> => {
    if (person.current === null) return false;
    if (!value) {
      toast.warning(T.fillValue);
      return false;
    }
    const body = { person_id: person.current, kind: contactKindCode(kind), value, ...(label ? { label } : {}) };
    if (!(await post(CONTACT_PATHS.add, body))) return false;
    toast.success(T.added);
    return true;
  };
  return { contacts, actions, add };
}

export function ContactsBlock({ personId, initial, lineAccount }: Props) {
  const { contacts, actions, add } = useContactList(personId, initial);
  const [adding, setAdding] = useState(false);
  const [lineRow, setLineRow] = useState<string | null>(null);
  useEffect(() => setLineRow(null), [personId]);
  const keyOf = (contact: CustomerContact) =>
    contact.id !== null ? String(contact.id) : `${contact.kind}:${contact.value}`;

  return (
    <section className="qz-client-block" aria-label={T.title}>
      <div className="qz-client-block__head">
        <h3 className="qz-client-block__title">{T.title}</h3>
        <PlainButton
          className="qz-client-block__action"
          title={adding ? T.hideForm : undefined}
          onClick={() => setAdding(!adding)}
        >
          {adding ? T.cancel : T.add}
        </PlainButton>
      </div>
      {adding ? (
        <AddForm
          onAdd={async (kind, value, label) => {
            const ok = await add(kind, value, label);
            if (ok) setAdding(false);
            return ok;
          }}
        />
      ) : null}
      {contacts.length === 0 && !adding ? <p className="qz-client-muted">{T.empty}</p> : null}
      <ul className="qz-client-contacts">
        {contacts.map((contact) => {
          const key = keyOf(contact);
          const open = lineRow === key;
          return (
            <ContactRow
              key={key}
              contact={contact}
              actions={{ ...actions, toggleLine: lineAccount ? () => setLineRow(open ? null : key) : undefined }}
              panel={
                open ? (
                  <VatsCallPanel
                    channelAccountUuid={lineAccount}
                    phone={contact.value.trim()}
                    onClose={() => setLineRow(null)}
                  />
                ) : null
              }
            />
          );
        })}
      </ul>
    </section>
  );
}
