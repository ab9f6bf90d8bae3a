// What each menu item does. Most close the menu once done; saving and pinning keep it open when they fail, so they
// can be tried again, and mark only their own item busy.
import { useCallback, useState } from 'react';
import { positiveWholeNumeric } from '../../../lib/values';
import { runFileAction, type FileContext } from '../../../desktop/files';
import { copyFilesToClipboard, toggleFileDragSelection } from '../../../desktop/filedrag/fileDrag';
import { startAttachmentArchive } from '../../MediaViewer/archive';
import { useAppDispatch } from '../../../store/hooks';
import { composerEditRequest, composerReplyRequest } from '../../ChatInput/state/requestChannels';
import { openMessageTagPicker } from '../../MessageTags';
import type { MessageMenuEntry } from '../messageMenu';
import {
  copyLinkText,
  copyMessageLink,
  copyMessageText,
  openMenuLink,
  saveToFavorites,
  togglePin,
  type PinLookup,
} from './menuActions';
import { openDeskDraft } from '../../../modules/DiZiri/deskDraft';
import { copyTextOf, deskDraftTextOf, isImageFile, type MenuFacts, type MenuItemId } from './menuModel';
import { MENU_EVENTS } from './menuTexts';

export interface MenuRunnerInput {
  entry: MessageMenuEntry;
  facts: MenuFacts;
  pin: PinLookup;
  rereadPin: () => void;
  fileContext: FileContext;
  /** Closes the menu (`restoreFocus`: give the focus back to where the menu was opened from). */
  close: (restoreFocus: boolean) => void;
}

function startSelection(entry: MessageMenuEntry, intent: 'general' | 'forward') {
  window.dispatchEvent(new CustomEvent(MENU_EVENTS.selectionStart, { detail: { message: entry.message, intent } }));
}

function openDebugTrace(entry: MessageMenuEntry) {
  const { message } = entry;
  const detail = {
    message,
    messageId: positiveWholeNumeric(message.id) ?? 0,
    chatMessageId: positiveWholeNumeric(message.chat_message_id) ?? 0,
  };
  window.dispatchEvent(new CustomEvent(MENU_EVENTS.debugTraceOpen, { detail }));
}

export function useMenuRunner({ entry, facts, pin, rereadPin, fileContext, close }: MenuRunnerInput) {
  const dispatch = useAppDispatch();
  const [busy, setBusy] = useState<MenuItemId | null>(null);
  const { message } = entry;
  const file = facts.attachment;

  const fileAction = useCallback(
    (id: MenuItemId) => {
      if (!file) return;
      if (id === 'copyFile') void copyFilesToClipboard(file, fileContext).catch(() => undefined);
      else if (id === 'selectFile') toggleFileDragSelection(file, fileContext);
      else if (id === 'openAttachment' && isImageFile(file) && entry.context?.onOpenAttachment) {
        close(false);
        entry.context.onOpenAttachment();
        return;
      } else if (id === 'openAttachment') void runFileAction('open', file, fileContext);
      else if (id === 'copyImage') void runFileAction('copyImage', file, fileContext);
      else if (id === 'reveal') void runFileAction('reveal', file, fileContext);
      else if (id === 'download')
        void runFileAction(facts.attachmentSaved ? 'redownload' : 'download', file, fileContext);
      else if (id === 'copyFileName') void runFileAction('copyName', file, fileContext);
      close(true);
    },
    [close, entry.context, facts.attachmentSaved, file, fileContext],
  );

  const busyAction = useCallback(
    async (id: 'saveFavorites' | 'pin') => {
      if (busy) return;
      setBusy(id);
      const done =
        id === 'saveFavorites'
          ? await saveToFavorites(message, facts.session)
          : await togglePin(dispatch, message, facts.session, pin);
      setBusy(null);
      if (id === 'pin') rereadPin();
      if (done) close(true);
    },
    [busy, close, dispatch, facts.session, message, pin, rereadPin],
  );

  const run = useCallback(
    (id: MenuItemId) => {
      switch (id) {
        case 'saveFavorites':
        case 'pin':
          void busyAction(id);
          return;
        case 'openLink':
          if (facts.link) openMenuLink(facts.link);
          break;
        case 'copyLinkUrl':
          if (facts.link) void copyLinkText(facts.link);
          break;
        case 'copyText':
          void copyMessageText(copyTextOf(message, facts.selectedText));
          break;
        case 'reply':
          composerReplyRequest.setValue({ data: message, onClose: () => composerReplyRequest.setValue(null) });
          break;
        case 'edit':
          composerEditRequest.setValue({ data: message, onClose: () => composerEditRequest.setValue(null) });
          break;
        case 'select':
        case 'forward':
          startSelection(entry, id === 'forward' ? 'forward' : 'general');
          break;
        case 'debugTrace':
          openDebugTrace(entry);
          break;
        case 'createRequest':
          openDeskDraft({ messageId: positiveWholeNumeric(message.id) ?? 0, text: deskDraftTextOf(message) });
          break;
        case 'copyMessageLink':
          void copyMessageLink(facts.session, positiveWholeNumeric(message.chat_message_id) ?? 0);
          break;
        case 'tags':
          openMessageTagPicker(positiveWholeNumeric(message.id) ?? String(message.id ?? ''), entry.anchor);
          close(false);
          return;
        case 'downloadAll':
          void startAttachmentArchive(fileContext);
          break;
        case 'delete':
          // The bubble closes the menu and asks first.
          entry.onDeleteMessage();
          return;
        default:
          fileAction(id);
          return;
      }
      close(true);
    },
    [busyAction, close, entry, facts.link, facts.selectedText, facts.session, fileAction, fileContext, message],
  );

  return { run, busy };
}
