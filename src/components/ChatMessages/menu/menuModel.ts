// Which items the message menu shows, in order, from what is known about the message, the chat and the click:
// the clicked attachment's and link's actions and the copy of the text first, then the message's own actions.
import type { AnyRecord } from '../../../api/records';
import type { MessageFile } from '../../../desktop/files';
import { asRecord } from '../../../lib/object';
import { parseFlag, positiveWholeNumeric } from '../../../lib/values';
import { isSelectable } from '../bubbleModel';
import { MENU_TEXTS as T } from './menuTexts';

export type MenuItemId =
  | 'copyFile'
  | 'selectFile'
  | 'openAttachment'
  | 'copyImage'
  | 'reveal'
  | 'download'
  | 'copyFileName'
  | 'downloadAll'
  | 'openLink'
  | 'copyLinkUrl'
  | 'copyText'
  | 'reply'
  | 'select'
  | 'forward'
  | 'saveFavorites'
  | 'pin'
  | 'debugTrace'
  | 'createRequest'
  | 'copyMessageLink'
  | 'tags'
  | 'edit'
  | 'delete';

export interface MenuItem {
  id: MenuItemId;
  label: string;
  danger?: boolean;
  /** A separator goes before this item. */
  separated?: boolean;
}

export interface MenuFacts {
  message: AnyRecord;
  /** The chat, normalised. */
  session: string;
  /** `chatAcl.status`: loading, success… */
  aclStatus: string;
  /** `chatAcl.capabilities.write`. */
  canWrite: boolean;
  features: AnyRecord;
  selfChat: boolean;
  chatHasAddress: boolean;
  pinned: boolean;
  attachment: MessageFile | null;
  attachmentSaved: boolean;
  /** The drag-out service's copy label when it is available, else null. */
  dragOutCopyLabel: string | null;
  /** The clicked link, already checked; null when none or unsafe. */
  link: string | null;
  selectedText: string;
  /** The chat's modules include the help desk. */
  deskModule?: boolean;
}

const BOT_KINDS = ['bot', 'agent', 'assistant'];
const BOT_MODES = ['reply_as_bot', 'reply_as_group_bot'];
const lowered = (value: unknown) => (typeof value === 'string' ? value.trim().toLowerCase() : '');
const filledText = (value: unknown) => typeof value === 'string' && value.trim() !== '';

/** Whether an agent or bot wrote the message (by its sender actor, its meta or its agent flag). */
export function isBotAnswer(message: AnyRecord): boolean {
  const actor = asRecord(message.sender_actor) ?? {};
  if (BOT_KINDS.includes(lowered(actor.kind)) || BOT_MODES.includes(lowered(actor.mode))) return true;
  if (filledText(actor.bot_service_code)) return true;
  const meta = asRecord(message.meta) ?? {};
  if (lowered(meta.send_as) === 'bot' || BOT_MODES.includes(lowered(meta.operator_actor_mode))) return true;
  if (filledText(meta.send_as_bot_service_code) || filledText(meta.bot_service_code)) return true;
  return [message.is_agent, message.isAgent, meta.is_agent, meta.isAgent].some(parseFlag);
}

export function isWriteBlocked(aclStatus: string, canWrite: boolean): boolean {
  return aclStatus === 'loading' || (aclStatus === 'success' && !canWrite);
}

export function isImageFile(file: MessageFile | null): boolean {
  return file?.type === 'img';
}

export function isGifFile(file: MessageFile | null): boolean {
  return /\.gif$/i.test(String(file?.name ?? ''));
}

export function messageFilesOf(message: AnyRecord): MessageFile[] {
  return (Array.isArray(message.files) ? message.files : []).filter((file): file is MessageFile => !!asRecord(file));
}

/** The file of the message the click was on. */
export function clickedAttachmentOf(message: AnyRecord, attachmentId: string | undefined): MessageFile | null {
  if (!attachmentId) return null;
  return messageFilesOf(message).find((file) => String(file.id ?? '') === attachmentId) ?? null;
}

/** Incoming: direction `in`, or, without a direction, not the user's own. */
export function isIncoming(message: AnyRecord): boolean {
  if (message.direction === 'in' || message.direction === 'out') return message.direction === 'in';
  return message.isOwn !== true;
}

function isDeskRequestCard(message: AnyRecord): boolean {
  return asRecord(message.rich)?.kind === 'desk_request_card';
}

/** The help-desk draft text of a message: its trimmed text and its file names on separate lines. */
export function deskDraftTextOf(message: AnyRecord): string {
  const text = typeof message.text === 'string' ? message.text.trim() : '';
  const names = messageFilesOf(message)
    .map((file) => (typeof file.name === 'string' ? file.name.trim() : ''))
    .filter(Boolean);
  return [text, ...names].filter(Boolean).join('\n') || T.deskDraftDefault;
}

/** The text the copy item copies: the selection, else the message text trimmed. */
export function copyTextOf(message: AnyRecord, selectedText: string): string {
  const selected = selectedText.trim();
  if (selected) return selected;
  return typeof message.text === 'string' ? message.text.trim() : '';
}

function attachmentItems(facts: MenuFacts): MenuItem[] {
  const file = facts.attachment;
  if (!file) return [];
  const image = isImageFile(file);
  const items: MenuItem[] = [];
  if (facts.dragOutCopyLabel) {
    items.push({ id: 'copyFile', label: facts.dragOutCopyLabel }, { id: 'selectFile', label: T.selectFiles });
  }
  items.push({ id: 'openAttachment', label: image ? T.openImage : T.openFile });
  if (image) items.push({ id: 'copyImage', label: isGifFile(file) ? T.copyFrame : T.copyImage });
  if (facts.attachmentSaved) items.push({ id: 'reveal', label: T.reveal });
  const download = facts.attachmentSaved ? T.redownload : image ? T.downloadImage : T.downloadFile;
  items.push({ id: 'download', label: download });
  if (!image) items.push({ id: 'copyFileName', label: T.copyFileName });
  return items;
}

function contextItems(facts: MenuFacts): MenuItem[] {
  const items = attachmentItems(facts);
  const fileCount = messageFilesOf(facts.message).length;
  if (fileCount > 1) items.push({ id: 'downloadAll', label: T.downloadAll(fileCount) });
  if (facts.link) items.push({ id: 'openLink', label: T.openLink }, { id: 'copyLinkUrl', label: T.copyLinkUrl });
  if (copyTextOf(facts.message, facts.selectedText)) {
    const label = facts.selectedText.trim()
      ? T.copySelection
      : messageFilesOf(facts.message).length
        ? T.copyCaption
        : T.copyText;
    items.push({ id: 'copyText', label });
  }
  return items;
}

function messageItems(facts: MenuFacts): MenuItem[] {
  const { message, features } = facts;
  const blocked = isWriteBlocked(facts.aclStatus, facts.canWrite);
  const notSystem = message.type !== 'system';
  const id = positiveWholeNumeric(message.id) ?? 0;
  const chatMessageId = positiveWholeNumeric(message.chat_message_id) ?? 0;
  const own = message.isOwn === true;
  const items: MenuItem[] = [];
  if (!blocked && features.reply !== false) items.push({ id: 'reply', label: T.reply });
  // Selection takes only messages it can hold (a positive id; no system, suggested, callback or comment rows).
  if (notSystem && isSelectable(message)) {
    items.push({ id: 'select', label: T.select }, { id: 'forward', label: T.forward });
  }
  if (!facts.selfChat && notSystem && facts.session && id > 0) {
    items.push({ id: 'saveFavorites', label: T.saveFavorites });
  }
  const canPin = facts.aclStatus === 'success' && features.pinMessages === true;
  if (notSystem && facts.session && id > 0 && canPin) {
    items.push({ id: 'pin', label: facts.pinned ? T.unpin : T.pin });
  }
  const canDebug = facts.aclStatus === 'success' && features.agentDebugTrace !== false;
  if (canDebug && isBotAnswer(message) && (id > 0 || chatMessageId > 0)) {
    items.push({ id: 'debugTrace', label: T.debugTrace });
  }
  if (chatMessageId > 0 && facts.chatHasAddress) items.push({ id: 'copyMessageLink', label: T.copyMessageLink });
  if (facts.deskModule && notSystem && id > 0 && isIncoming(message) && !isDeskRequestCard(message)) {
    items.push({ id: 'createRequest', label: T.createRequest });
  }
  items.push({ id: 'tags', label: T.tags });
  if (!blocked && features.editMessages !== false && (message.can_edit ?? own) === true) {
    items.push({ id: 'edit', label: T.edit });
  }
  if (!blocked && features.deleteMessages !== false && (message.can_delete ?? own) === true) {
    items.push({ id: 'delete', label: T.delete, danger: true });
  }
  return items;
}

/** The menu's items in display order; a separator parts the click's items from the message's. */
export function menuItemsOf(facts: MenuFacts): MenuItem[] {
  const context = contextItems(facts);
  const own = messageItems(facts);
  if (context.length && own.length) own[0] = { ...own[0], separated: true };
  return [...context, ...own];
}
