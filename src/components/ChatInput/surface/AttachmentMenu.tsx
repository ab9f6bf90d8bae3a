// The attachment button left of the field: its menu (files, a contact, a geolocation, the staff's snapshot
// request) and the panels the menu, a reply keyboard or a contact ask opens.
import { Camera, FileUp, MapPin, Paperclip, RectangleHorizontal, UserRound } from 'lucide-react';
import { useEffect, useRef, type DragEvent, type KeyboardEvent, type ReactNode } from 'react';
import { toast } from '../../../tolvane/ui';
import { firstPicked } from '../state/attachmentModel';
import { FILE_TEXTS, MENU_TEXTS } from '../state/attachmentTexts';
import type { StructuredEntity } from '../state/entities';
import type { ContactAsk, SendResult } from '../state/useComposerState';
import { ContactAskPanel, OwnContactPanel, OwnLocationPanel } from './AnswerPanels';
import { ContactPanel, LocationPanel } from './EntityPanels';
import { useAttachmentPanels, type PanelOpenRequest } from './useAttachmentPanels';
import { usePanelActions } from './usePanelActions';
import './attachments.css';

export interface AttachmentMenuProps {
  disabled: boolean;
  /** Ten files attached, attachments off in this chat, or a scheduled edit. */
  filesDisabled: boolean;
  /** An article is open, or an edit. */
  structuredDisabled: boolean;
  isSending: boolean;
  onFiles: (files: File[]) => void;
  onSendEntity: (entity: StructuredEntity) => Promise<boolean>;
  onSendOwnContact?: () => Promise<SendResult>;
  /** Closes the composer's other menus. */
  onMenuOpen: () => void;
  /** Staff with a chat: asks the customer for a snapshot of their page. */
  onRequestScreenshot?: () => void;
  openRequest?: PanelOpenRequest | null;
  /** Staff: opens the inline keyboard editor. */
  onKeyboardButton?: () => void;
  /** Editing or a scheduled edit. */
  keyboardDisabled?: boolean;
  contactAsk: ContactAsk | null;
  onContactAskSubmit: (values: Record<string, string>) => Promise<boolean>;
  onContactAskCancel: () => void;
}

interface MenuItemProps {
  icon: ReactNode;
  label: string;
  disabled: boolean;
  onSelect: () => void;
  onDrop?: (event: DragEvent<HTMLButtonElement>) => void;
}

function MenuItem({ icon, label, disabled, onSelect, onDrop }: MenuItemProps) {
  const dropProps = onDrop
    ? { onDragOver: (event: DragEvent) => event.preventDefault(), onDrop }
    : ({} as Record<string, never>);
  return (
    <button
      type="button"
      role="menuitem"
      tabIndex={-1}
      className="qz-composer-menu-item qz-attach-menu__item"
      disabled={disabled}
      onClick={onSelect}
      {...dropProps}
    >
      <span className="qz-attach-menu__icon" aria-hidden>
        {icon}
      </span>
      {label}
    </button>
  );
}

/** Arrow keys, Home and End move along the menu's items. */
function moveFocus(event: KeyboardEvent<HTMLDivElement>) {
  const keys = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
  if (!keys.includes(event.key)) return;
  event.preventDefault();
  const items = Array.from(event.currentTarget.querySelectorAll<HTMLButtonElement>('[role="menuitem"]:not(:disabled)'));
  if (!items.length) return;
  const at = items.indexOf(document.activeElement as HTMLButtonElement);
  const next =
    event.key === 'Home'
      ? 0
      : event.key === 'End'
        ? items.length - 1
        : (at + (event.key === 'ArrowDown' ? 1 : -1) + items.length) % items.length;
  items[next].focus();
}

export function AttachmentMenu(props: AttachmentMenuProps) {
  const { disabled, filesDisabled, structuredDisabled, isSending, onFiles, contactAsk } = props;
  const container = useRef<HTMLDivElement | null>(null);
  const fileInput = useRef<HTMLInputElement | null>(null);
  const panels = useAttachmentPanels({
    contactAsk,
    onContactAskCancel: props.onContactAskCancel,
    openRequest: props.openRequest,
    onMenuOpen: props.onMenuOpen,
    container,
  });
  const actions = usePanelActions({
    panels,
    onSendEntity: props.onSendEntity,
    onSendOwnContact: props.onSendOwnContact,
  });
  const { menuOpen, panel } = panels;
  const menuRef = useRef<HTMLDivElement | null>(null);
  useEffect(() => {
    if (menuOpen) menuRef.current?.querySelector<HTMLButtonElement>('[role="menuitem"]:not(:disabled)')?.focus();
  }, [menuOpen]);
  const entityOff = disabled || structuredDisabled || isSending;
  const filesOff = disabled || filesDisabled;

  const takeFiles = (picked: File[]) => {
    panels.closePanel();
    if (!picked.length) return;
    const { files, tooMany } = firstPicked(picked);
    if (tooMany) toast.warning(FILE_TEXTS.pickedTooMany);
    onFiles(files);
  };

  const openFileDialog = () => {
    // The input stays mounted outside the menu, so the choice reaches it after the menu closed.
    panels.setMenuOpen(false);
    fileInput.current?.click();
  };

  let panelView: ReactNode = null;
  if (panel === 'contact') panelView = <ContactPanel panels={panels} actions={actions} />;
  else if (panel === 'location') panelView = <LocationPanel panels={panels} actions={actions} />;
  else if (panel === 'own_location') panelView = <OwnLocationPanel panels={panels} actions={actions} />;
  else if (panel === 'own_contact') {
    panelView =
      contactAsk && panels.askId === contactAsk.requestId ? (
        <ContactAskPanel
          key={contactAsk.requestId}
          ask={contactAsk}
          onClose={panels.closePanel}
          onSubmit={props.onContactAskSubmit}
        />
      ) : (
        <OwnContactPanel panels={panels} actions={actions} />
      );
  }

  return (
    <div className="qz-attach" ref={container} data-qzchat-target="attachments">
      <button
        type="button"
        className="qz-composer-icon-btn qz-attach-toggle"
        aria-label={MENU_TEXTS.attachments}
        title={MENU_TEXTS.attachments}
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        disabled={disabled}
        onClick={panels.toggleMenu}
      >
        <Paperclip size={18} aria-hidden />
      </button>
      <input
        ref={fileInput}
        type="file"
        multiple
        hidden
        tabIndex={-1}
        aria-hidden
        data-qzchat-target="file-input"
        onChange={(event) => {
          const picked = Array.from(event.target.files ?? []);
          event.target.value = '';
          takeFiles(picked);
        }}
      />
      {menuOpen ? (
        <div
          className="qz-composer-popover qz-attach-menu"
          role="menu"
          tabIndex={-1}
          aria-label={MENU_TEXTS.attachments}
          onKeyDown={moveFocus}
          ref={menuRef}
        >
          <MenuItem
            icon={<FileUp size={16} />}
            label={MENU_TEXTS.file}
            disabled={filesOff}
            onSelect={openFileDialog}
            onDrop={(event) => {
              event.preventDefault();
              event.stopPropagation();
              takeFiles(Array.from(event.dataTransfer.files ?? []));
            }}
          />
          <MenuItem
            icon={<UserRound size={16} />}
            label={MENU_TEXTS.contact}
            disabled={entityOff}
            onSelect={() => panels.openPanel('contact')}
          />
          <MenuItem
            icon={<MapPin size={16} />}
            label={MENU_TEXTS.location}
            disabled={entityOff}
            onSelect={() => panels.openPanel('location')}
          />
          {props.onRequestScreenshot ? (
            <MenuItem
              icon={<Camera size={16} />}
              label={MENU_TEXTS.screenshot}
              disabled={entityOff}
              onSelect={() => {
                panels.closePanel();
                props.onRequestScreenshot?.();
              }}
            />
          ) : null}
          {props.onKeyboardButton ? (
            <MenuItem
              icon={<RectangleHorizontal size={16} />}
              label={MENU_TEXTS.keyboard}
              disabled={disabled || !!props.keyboardDisabled}
              onSelect={() => {
                panels.closePanel();
                props.onKeyboardButton?.();
              }}
            />
          ) : null}
        </div>
      ) : null}
      {panelView}
    </div>
  );
}
