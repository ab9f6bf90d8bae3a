// What pressing an inline keyboard button sends: the meta of a callback or message button, where the callback
// goes (the inline callback call or a message), and where a link goes (a chat of this application, a confirmed
// foreign site, or nowhere for addresses the safe-link check refuses).
import { asRecord, type AnyRecord } from '../../lib/object';
import { safeExternalUrl } from '../../lib/safeLink';
import { buttonCallbackData, buttonMessage, firstString, type ButtonKind } from './buttons';

export function botCodesOf(message: AnyRecord): { bot_code?: string; inline_bot_code?: string } {
  const meta = asRecord(message.meta) ?? {};
  const code = firstString(
    meta.bot_code,
    meta.botCode,
    meta.inline_bot_code,
    meta.inlineBotCode,
    asRecord(meta.inline_result_meta)?.owner_key,
  );
  return code ? { bot_code: code, inline_bot_code: code } : {};
}

export function inlineMessageIdOf(message: AnyRecord): string {
  const meta = asRecord(message.meta) ?? {};
  return firstString(message.inline_message_id, message.inlineMessageId, meta.inline_message_id, meta.inlineMessageId);
}

export function isTelegramUserApi(message: AnyRecord): boolean {
  const incoming = asRecord(message.incoming);
  return (
    !!incoming &&
    firstString(incoming.channel).toLowerCase() === 'telegram' &&
    firstString(incoming.provider).toLowerCase() === 'userapi'
  );
}

export function providerMessageIdOf(message: AnyRecord): string | number | undefined {
  const value = message.provider_message_id;
  return typeof value === 'string' || typeof value === 'number' ? value : undefined;
}

/** The send meta of a callback or message button (the callback's own ids are added by the caller). */
export function pressMeta(message: AnyRecord, button: AnyRecord, kind: ButtonKind): AnyRecord {
  const callback = kind === 'callback';
  const meta: AnyRecord = {
    origin_message_id: message.id,
    provider_event_type: callback ? 'message_callback' : 'message_new',
    event_code: callback ? 'interaction.callback' : 'message.received',
    transport_kind: kind,
  };
  if (button.data !== undefined) meta.data = button.data;
  if (typeof button.text === 'string' && button.text) meta.button_text = button.text;
  const provider = providerMessageIdOf(message);
  if (provider !== undefined) meta.origin_provider_message_id = provider;
  return { ...meta, ...botCodesOf(message) };
}

export function callbackFields(button: AnyRecord, callbackId: string, clientInstanceId: string): AnyRecord {
  const data = buttonCallbackData(button);
  return {
    callback_data: data,
    callbackData: data,
    callback_id: callbackId,
    callback_query_id: callbackId,
    client_instance_id: clientInstanceId,
    clientInstanceId,
  };
}

export const messageTextOf = (button: AnyRecord) => buttonMessage(button);

export type LinkTarget =
  | { kind: 'chat'; address: string }
  | { kind: 'confirm'; url: string; host: string }
  | { kind: 'open'; url: string }
  | { kind: 'refused' };

/**
 * Where a link button goes. Addresses the safe-link check refuses (`javascript:`, `data:`, `file:`…) go nowhere;
 * a link to this application's own chat address opens the chat; a web address on another host asks first.
 */
function chatAddressOf(url: URL): string {
  const match = /^#\/c\/(.+)$/.exec(url.hash);
  if (!match) return '';
  try {
    return decodeURIComponent(match[1]).trim();
  } catch {
    return match[1].trim();
  }
}

export function linkTargetOf(value: string, pageHref: string, ownHosts: string[]): LinkTarget {
  // The page's own address (its scheme is not one the safe-link check lets out) can only name a chat of ours.
  try {
    const page = new URL(pageHref);
    const own = new URL(value.trim(), page);
    if (own.protocol === page.protocol && own.host === page.host && own.host && chatAddressOf(own)) {
      return { kind: 'chat', address: chatAddressOf(own) };
    }
  } catch {
    // not an address: the safe-link check below refuses it
  }
  const safe = safeExternalUrl(value, { base: pageHref });
  if (!safe) return { kind: 'refused' };
  const url = new URL(safe);
  const web = url.protocol === 'http:' || url.protocol === 'https:';
  const own = ownHosts.includes(url.host);
  if (own && chatAddressOf(url)) return { kind: 'chat', address: chatAddressOf(url) };
  if (web && !own) return { kind: 'confirm', url: safe, host: url.hostname };
  return { kind: 'open', url: safe };
}
