// What the open menu knows about its message, chat and click, kept current: the chat's permissions and features,
// the saved-messages chat, the chat's address, the pins the bar published, the clicked file's saved status and the
// drag-out selection.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { isSelfChatWindow } from '../../../api/decoders/chatWindow';
import { asRecord, type AnyRecord } from '../../../api/records';
import { toSessionKey } from '../../../api/sessionKeys';
import { useDownloadedFileStatus, type FileContext } from '../../../desktop/files';
import {
  copyFilesLabel,
  fileDragSelectionVersion,
  isFileDragAvailable,
  subscribeFileDragSelection,
} from '../../../desktop/filedrag/fileDrag';
import { positiveWholeNumeric } from '../../../lib/values';
import { chatAddressOf } from '../../../routes';
import { useAppSelector } from '../../../store/hooks';
import { useChatModules } from '../../../modules/registry';
import { subscribePublishedPins } from '../../PinnedMessages';
import type { MessageMenuEntry } from '../messageMenu';
import { menuLinkOf, pinLookupOf, type PinLookup } from './menuActions';
import { clickedAttachmentOf, messageFilesOf, type MenuFacts } from './menuModel';

function useChatFacts() {
  const aclStatus = useAppSelector((state) => String(state.chatAcl.status ?? ''));
  const canWrite = useAppSelector((state) => state.chatAcl.capabilities.write !== false);
  const features = useAppSelector((state) => asRecord(state.chatAcl.features));
  const selfChat = useAppSelector((state) => {
    const chat = state.chat as unknown as AnyRecord;
    return isSelfChatWindow(asRecord(chat.chatWindow) ?? asRecord(chat.chatData), asRecord(chat.activeChatMeta));
  });
  const chatHasAddress = useAppSelector((state) => {
    const chat = state.chat as unknown as AnyRecord;
    return chatAddressOf(chat.chatWindow ?? chat.chatData, chat.activeChatMeta) !== '';
  });
  const { modules } = useChatModules();
  const deskModule = Array.isArray(modules) && modules.some((item) => asRecord(item)?.name === 'DiZiri');
  return { aclStatus, canWrite, features: features ?? {}, selfChat, chatHasAddress, deskModule };
}

/** The pin lookup, redone whenever the bar publishes this chat's pins. */
function usePinLookup(message: AnyRecord, session: string): [PinLookup, () => void] {
  const [lookup, setLookup] = useState(() => pinLookupOf(message, session));
  useEffect(() => {
    const again = () => setLookup(pinLookupOf(message, session));
    again();
    return subscribePublishedPins(again);
  }, [message, session]);
  return [lookup, () => setLookup(pinLookupOf(message, session))];
}

const noSubscription = () => () => undefined;

export function useMenuFacts(entry: MessageMenuEntry) {
  const { message, context = {} } = entry;
  const session = toSessionKey(entry.sessionId) || entry.sessionId;
  const chat = useChatFacts();
  const [pin, rereadPin] = usePinLookup(message, session);
  const attachment = clickedAttachmentOf(message, context.attachmentId);
  const saved = useDownloadedFileStatus(attachment).status === 'saved';
  const fileContext: FileContext = {
    sessionId: entry.sessionId || session,
    messageId: positiveWholeNumeric(message.id) ?? String(message.id ?? ''),
    files: messageFilesOf(message),
  };
  // The copy label counts the drag-out selection; the selection's changes re-render it.
  useSyncExternalStore(attachment ? subscribeFileDragSelection : noSubscription, fileDragSelectionVersion);
  const dragOutCopyLabel = attachment && isFileDragAvailable() ? copyFilesLabel(attachment, fileContext) : null;
  const facts: MenuFacts = {
    message,
    session,
    ...chat,
    pinned: pin.pinned,
    attachment,
    attachmentSaved: saved,
    dragOutCopyLabel,
    link: menuLinkOf(context.linkUrl),
    selectedText: context.selectedText ?? '',
  };
  return { facts, pin, rereadPin, fileContext };
}
