// The card's contacts: the rows with copy, main-contact star and a menu (switch off or on, delete), and the add
// form whose kind is the chosen one or the guess from the typed value. Every change reloads the list.
import { AtSign, Globe, Info, Mail, MoreHorizontal, Phone, Star, Copy } from 'lucide-react';
import { useEffect, useState, type FormEvent } from 'react';
import { CONTACT_PATHS, customerGet, customerPost } from '../../api/customerApi';
import { customerContactsOf, type CustomerContact } from '../../api/decoders/customer';
import { copyTextToClipboard } from '../../desktop/files/actions';
import { Button, IconButton, PlainButton, QzInput, toast } from '../../tolvane/ui';
import { CONTACT_KINDS, contactKindCode, contactKindLabel, detectContactKind } from './contactKind';
import { CONTACT_TEXTS as T } from './contactTexts';

function KindIcon({ kind }: { kind: string }) {
  const props = { size: 14, 'aria-hidden': true } as const;
  if (kind === 'phone') return <Phone {...props} />;
  if (kind === 'email') return <Mail {...props} />;
  if (['telegram', 'whatsapp', 'viber', 'skype'].includes(kind)) return <AtSign {...props} />;
  if (kind === 'url') return <Globe {...props} />;
  return <Info {...props} />;
}

function noteOf(contact: CustomerContact): string {
  const parts = [contact.label];
  if (!contact.active) parts.push(T.off);
  if (contact.id === null) parts.push(contact.source === 'contact_request' ? T.selfEntered : T.fromProfile);
  return parts.filter(Boolean).join(' · ');
}

async function copy(value: string) {
  if (await copyTextToClipboard(value)) toast.success(T.copied);
  else toast.error(T.copyFailed);
}

function ContactRow({
  contact,
  act,
}: {
  contact: CustomerContact;
  act: (path: string, body: Record<string, unknown>) => void;
}) {
  const [menu, setMenu] = useState(false);
  const note = noteOf(contact);
  const id = contact.id;
  return (
    <li className="qz-client-contact" data-kind={contact.kind}>
      <div className="qz-client-contact__line">
        <span className="qz-client-contact__icon" title={contactKindLabel(contact.kind)}>
          <KindIcon kind={contact.kind} />
        </span>
        <span className="qz-client-contact__value" title={T.selectHint}>
          {contact.value}
        </span>
        <IconButton aria-label={T.copyLabel} title={T.copy} onClick={() => void copy(contact.value)}>
          <Copy size={14} aria-hidden="true" />
        </IconButton>
        {id !== null ? (
          <>
            <IconButton
              aria-label={contact.preferred ? T.preferred : T.makePreferred}
              title={contact.preferred ? T.preferred : T.makePreferred}
              aria-pressed={contact.preferred}
              onClick={() => act(CONTACT_PATHS.setPreferred, { id })}
            >
              <Star size={14} aria-hidden="true" fill={contact.preferred ? 'currentColor' : 'none'} />
            </IconButton>
            <IconButton aria-label={T.menu} title={T.menu} aria-expanded={menu} onClick={() => setMenu(!menu)}>
              <MoreHorizontal size={14} aria-hidden="true" />
            </IconButton>
          </>
        ) : null}
      </div>
      {note ? <p className="qz-client-contact__note">{note}</p> : null}
      {menu && id !== null ? (
        <div className="qz-client-contact__menu" role="menu" aria-label={T.menu}>
          <PlainButton role="menuitem" onClick={() => (setMenu(false), act(CONTACT_PATHS.toggleActive, { id }))}>
            {contact.active ? T.disable : T.enable}
          </PlainButton>
          <PlainButton role="menuitem" onClick={() => (setMenu(false), act(CONTACT_PATHS.remove, { id }))}>
            {T.remove}
          </PlainButton>
        </div>
      ) : null}
    </li>
  );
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

export function ContactsBlock({ personId, initial }: { personId: number | null; initial: CustomerContact[] }) {
  const [contacts, setContacts] = useState(initial);
  const [adding, setAdding] = useState(false);
  useEffect(() => setContacts(initial), [initial]);

  const refresh = async () => {
    if (personId === null) return;
    const answer = await customerGet(CONTACT_PATHS.list, { person_id: personId }).catch(() => null);
    if (answer) setContacts(customerContactsOf(answer));
  };
  const act = (path: string, body: Record<string, unknown>) => {
    if (personId === null) return;
    void customerPost(path, body)
      .then(() => path === CONTACT_PATHS.remove && toast.success(T.removed))
      .catch(() => undefined)
      .finally(() => void refresh());
  };
  const add = async (kind: string, value: string, label: string): Promise<boolean> => {
    if (personId === null) return false;
    if (!value) {
      toast.warning(T.fillValue);
      return false;
    }
    const body = { person_id: personId, kind: contactKindCode(kind), value, ...(label ? { label } : {}) };
    try {
      await customerPost(CONTACT_PATHS.add, body);
      toast.success(T.added);
      setAdding(false);
      return true;
    } catch {
      return false;
    } finally {
      void refresh();
    }
  };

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
      {adding ? <AddForm onAdd={add} /> : null}
      {contacts.length === 0 && !adding ? <p className="qz-client-muted">{T.empty}</p> : null}
      <ul className="qz-client-contacts">
        {contacts.map((contact) => (
          <ContactRow key={contact.id ?? `${contact.kind}:${contact.value}`} contact={contact} act={act} />
        ))}
      </ul>
    </section>
  );
}
