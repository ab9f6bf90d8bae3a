// What the composer reads from the chat record and the permissions: send-as choices, bot commands, the self chat,
// the compose gate and whether writing is blocked. Pure functions over backend records.
import type { SendAsOption } from '../../../api/decoders/chatWindow';
import { asRecord, type AnyRecord } from '../../../api/records';
import { scalarText } from '../../../lib/values';

export {
  botCommandsOf,
  defaultSendAsIdOf,
  flagOn,
  isExternalGroup,
  isGroupChat,
  isSelfChatData,
  normalizeBotCommand,
  OPERATOR_OPTION,
  privateBotSenderOf,
  sendAsOptionsOf,
  sessionMetaOf,
  type BotCommand,
  type PrivateBotSender,
  type SendAsOption,
} from '../../../api/decoders/chatWindow';

/** What every send of a group chat carries for the chosen sender. */
export function sendOverridesOf(isGroup: boolean, option: SendAsOption | null): AnyRecord {
  if (!isGroup || !option) return {};
  if (option.kind === 'bot') {
    const overrides: AnyRecord = { send_as: 'bot' };
    if (Number(option.identity_id) > 0) overrides.send_as_bot_identity_id = Number(option.identity_id);
    if (scalarText(option.bot_service_code)) overrides.send_as_bot_service_code = scalarText(option.bot_service_code);
    return overrides;
  }
  return { send_as: 'operator' };
}

// ---- compose permission and gate ---------------------------------------------------------------------------------

export const GATE_TEXTS: Record<string, { long: string; short: string }> = {
  recipient_blocked: {
    long: 'Получатель запретил сообщения от этого канала — отправка недоступна. Она включится сама, как только он снова напишет или разрешит переписку.',
    short: 'Отправка недоступна',
  },
  conversation_not_taken: {
    long: 'Диалог никем не ведётся — возьмите его, чтобы ответить.',
    short: 'Сначала возьмите диалог',
  },
  schedule_closed: {
    long: 'Сейчас нерабочее время — сообщения не принимаются.',
    short: 'Сейчас сообщения не принимаются',
  },
};

export const MODE_TEXTS: Record<string, { banner: string; placeholder: string }> = {
  call_speech: { banner: 'Текст прозвучит в разговоре', placeholder: 'Сказать в разговор' },
  call_note: { banner: 'Разговор завершён · пишете заметку', placeholder: 'Заметка к разговору' },
};

export interface ComposePermission {
  allowed: boolean;
  reason: string;
  mode: string;
  action: { endpoint: string; label: string } | null;
  signatureAuto: boolean;
  longText: string;
  shortText: string;
}

export interface AclLike {
  status?: string;
  capabilities?: { write?: boolean };
  compose?: unknown;
  schedule?: unknown;
}

export function composePermissionOf(acl: AclLike): ComposePermission {
  const compose = asRecord(acl.compose) ?? {};
  const reason = scalarText(compose.reason);
  const action = asRecord(compose.action);
  const endpoint = scalarText(action?.endpoint);
  const texts = GATE_TEXTS[reason];
  let longText = texts?.long ?? '';
  if (reason === 'schedule_closed') longText = scalarText(asRecord(acl.schedule)?.closed_text) || longText;
  return {
    allowed: compose.allowed !== false,
    reason,
    mode: scalarText(compose.mode),
    action: endpoint ? { endpoint, label: scalarText(action?.label) || 'Продолжить' } : null,
    signatureAuto: asRecord(compose.signature)?.auto === true,
    longText,
    shortText: texts?.short ?? '',
  };
}

export function isWriteBlocked(acl: AclLike, selfChat: boolean): boolean {
  if (!composePermissionOf(acl).allowed) return true;
  if (selfChat) return false;
  return acl.status === 'loading' || (acl.status === 'success' && acl.capabilities?.write === false);
}

export function placeholderOf(acl: AclLike, selfChat: boolean): string {
  const permission = composePermissionOf(acl);
  if (!selfChat && acl.status === 'loading' && permission.allowed) return 'Проверяем доступ…';
  if (isWriteBlocked(acl, selfChat)) return permission.shortText || 'Нет прав писать в этот чат';
  const mode = MODE_TEXTS[permission.mode];
  if (mode) return mode.placeholder;
  return selfChat ? 'Сообщение в Избранное' : 'Сообщение';
}
