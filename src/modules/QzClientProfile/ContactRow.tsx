// One contact row: the kind's icon, the value with copy, the main-contact star, calls for phones, the row menu
// (edit, switch off or on, delete) and, for stored contacts, dragging to a new place.
import {
  AtSign,
  Copy,
  Globe,
  GripVertical,
  Info,
  Mail,
  MoreHorizontal,
  Phone,
  PhoneOutgoing,
  Star,
} from 'lucide-react';
import { useState, type DragEvent, type FormEvent, type ReactNode } from 'react';
import type { CustomerContact } from '../../api/decoders/customer';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { copyTextToClipboard } from '../../desktop/files/actions';
import {
  isDialable,
  normalizeDialString,
  requestTelephonyPane,
  startSoftphoneCall,
  useSoftphoneState,
} from '../../telephony';
import { Button, IconButton, PlainButton, QzInput, toast } from '../../tolvane/ui';
import { contactKindLabel } from './contactKind';
import { CONTACT_TEXTS as T } from './contactTexts';

const PROVIDER_ICONS = new Map([
  ['email', 'email.svg'],
  ['telegram', 'telegram.svg'],
  ['telegram_userapi', 'telegram-userapi.svg'],
  ['whatsapp', 'whatsapp.svg'],
  ['viber', 'viber.svg'],
  ['vk', 'vk.svg'],
  ['ok', 'ok.svg'],
  ['max', 'max.svg'],
  ['avito', 'avito.svg'],
  ['url', 'web.svg'],
  ['web', 'web.svg'],
]);
const ICON_PATH = '/templates/sections/User/icons/providers';

function Pictogram({ kind }: { kind: string }) {
  const props = { size: 14, 'aria-hidden': true } as const;
  if (kind === 'phone') return <Phone {...props} />;
  if (kind === 'email') return <Mail {...props} />;
  if (['telegram', 'whatsapp', 'viber', 'skype'].includes(kind)) return <AtSign {...props} />;
  if (kind === 'url') return <Globe {...props} />;
  return <Info {...props} />;
}

/** The backend's provider picture for the kind, the built-in pictogram when there is none or it fails. */
export function KindIcon({ kind }: { kind: string }) {
  const file = PROVIDER_ICONS.get(kind);
  const [failed, setFailed] = useState<string | null>(null);
  if (!file || failed === kind) return <Pictogram kind={kind} />;
  return (
    <img
      className="qz-client-contact__picture"
      src={resolveApiUrl(`${ICON_PATH}/${file}`)}
      alt=""
      width={14}
      height={14}
      onError={() => setFailed(kind)}
    />
  );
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

function callFromOwnNumber(value: string, registered: boolean) {
  if (!registered) {
    requestTelephonyPane();
    toast.info(T.connectFirst);
    return;
  }
  const dial = normalizeDialString(value);
  if (!isDialable(dial)) toast.warning(T.notPhone);
  else if (!startSoftphoneCall(dial)) toast.error(T.callFailed);
}

function EditForm({
  contact,
  onSave,
  onCancel,
}: {
  contact: CustomerContact;
  onSave: (value: string, label: string) => Promise<boolean>;
  onCancel: () => void;
}) {
  const [value, setValue] = useState(contact.value);
  const [label, setLabel] = useState(contact.label);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!value.trim()) return void toast.warning(T.enterValue);
    if (await onSave(value.trim(), label.trim())) onCancel();
  };
  return (
    <form className="qz-client-contact-form" onSubmit={(event) => void submit(event)}>
      <QzInput label={T.editValue} value={value} onChange={(event) => setValue(event.target.value)} />
      <QzInput label={T.editLabel} value={label} onChange={(event) => setLabel(event.target.value)} />
      <div className="qz-client-note-editor__tools">
        <Button type="button" variant="ghost" size="sm" onClick={onCancel}>
          {T.cancel}
        </Button>
        <Button type="submit" size="sm">
          {T.save}
        </Button>
      </div>
    </form>
  );
}

export interface RowActions {
  act: (path: 'setPreferred' | 'toggleActive' | 'remove', id: number) => void;
  save: (id: number, value: string, label: string) => Promise<boolean>;
  /** Opens or closes the phone-line panel under this row; absent without a phone line. */
  toggleLine?: () => void;
  drag: {
    start: (id: number) => void;
    drop: (id: number) => void;
  };
}

export function ContactRow({
  contact,
  actions,
  panel,
}: {
  contact: CustomerContact;
  actions: RowActions;
  /** The phone-line panel under the row, when open. */
  panel?: ReactNode;
}) {
  const [menu, setMenu] = useState(false);
  const [editing, setEditing] = useState(false);
  const telephony = useSoftphoneState();
  const note = noteOf(contact);
  const id = contact.id;
  const isPhone = contact.kind === 'phone';
  const dragProps =
    id !== null && !editing
      ? {
          draggable: true,
          onDragStart: (event: DragEvent) => {
            event.dataTransfer.effectAllowed = 'move';
            event.dataTransfer.setData('text/plain', String(id));
            actions.drag.start(id);
          },
          onDragOver: (event: DragEvent) => event.preventDefault(),
          onDrop: (event: DragEvent) => {
            event.preventDefault();
            actions.drag.drop(id);
          },
        }
      : {};
  if (editing && id !== null) {
    return (
      <li className="qz-client-contact" data-kind={contact.kind} data-contact-id={id}>
        <EditForm
          contact={contact}
          onSave={(value, label) => actions.save(id, value, label)}
          onCancel={() => setEditing(false)}
        />
      </li>
    );
  }
  return (
    <li className="qz-client-contact" data-kind={contact.kind} data-contact-id={id ?? undefined} {...dragProps}>
      <div className="qz-client-contact__line">
        {id !== null ? (
          <span className="qz-client-contact__grip" title={T.dragHandle} aria-hidden="true">
            <GripVertical size={12} />
          </span>
        ) : null}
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
          <IconButton
            aria-label={contact.preferred ? T.preferred : T.makePreferred}
            title={contact.preferred ? T.preferred : T.makePreferred}
            aria-pressed={contact.preferred}
            onClick={() => actions.act('setPreferred', id)}
          >
            <Star size={14} aria-hidden="true" fill={contact.preferred ? 'currentColor' : 'none'} />
          </IconButton>
        ) : null}
        {isPhone && telephony.enabled ? (
          <IconButton
            aria-label={T.callOwn}
            title={T.callOwn}
            onClick={() => {
              setMenu(false);
              callFromOwnNumber(contact.value, telephony.registration === 'registered');
            }}
          >
            <Phone size={14} aria-hidden="true" />
          </IconButton>
        ) : null}
        {isPhone && actions.toggleLine ? (
          <IconButton
            aria-label={T.call}
            title={T.call}
            onClick={() => {
              setMenu(false);
              actions.toggleLine?.();
            }}
          >
            <PhoneOutgoing size={14} aria-hidden="true" />
          </IconButton>
        ) : null}
        {id !== null ? (
          <IconButton aria-label={T.menu} title={T.menu} aria-expanded={menu} onClick={() => setMenu(!menu)}>
            <MoreHorizontal size={14} aria-hidden="true" />
          </IconButton>
        ) : null}
      </div>
      {note ? <p className="qz-client-contact__note">{note}</p> : null}
      {menu && id !== null ? (
        <div className="qz-client-contact__menu" role="menu" aria-label={T.menu}>
          <PlainButton role="menuitem" onClick={() => (setMenu(false), setEditing(true))}>
            {T.edit}
          </PlainButton>
          <PlainButton role="menuitem" onClick={() => (setMenu(false), actions.act('toggleActive', id))}>
            {contact.active ? T.disable : T.enable}
          </PlainButton>
          <PlainButton role="menuitem" onClick={() => (setMenu(false), actions.act('remove', id))}>
            {T.remove}
          </PlainButton>
        </div>
      ) : null}
      {panel}
    </li>
  );
}
