import { describe, expect, it } from 'vitest';
import { articleClientMessageId, buildSendPayload, newClientMessageId, payloadHashes } from './payload';

const base = { chatId: 'S1', text: 'Привет', gid: 0, replyMessage: null, newId: () => 'dezavu:new' };

describe('buildSendPayload', () => {
  it('builds in order, merges overrides and takes the internal flags out', () => {
    const built = buildSendPayload({
      ...base,
      gid: 44,
      replyMessage: { id: 9 },
      overrides: { send_as: 'operator', __preserveComposerDraft: true, __suppressSendErrorFeedback: true },
    });
    expect(built).toEqual({
      payload: {
        text: 'Привет',
        files: 44,
        session_id: 'S1',
        reply_to: 9,
        send_as: 'operator',
        client_message_id: 'dezavu:new',
        meta: { client_message_id: 'dezavu:new' },
      },
      clientMessageId: 'dezavu:new',
      preserveDraft: true,
      suppressFeedback: true,
    });
    expect(Object.keys(built!.payload).slice(0, 4)).toEqual(['text', 'files', 'session_id', 'reply_to']);
  });

  it.each([
    ['client_message_id', { client_message_id: 'a' }, 'a'],
    ['clientMessageId', { clientMessageId: 'b' }, 'b'],
    ['meta.client_message_id', { meta: { client_message_id: 'c', x: 1 } }, 'c'],
    ['meta.clientMessageId', { meta: { clientMessageId: 'd' } }, 'd'],
    ['blank ones', { client_message_id: '  ', meta: { client_message_id: '' } }, 'dezavu:new'],
  ])('takes the client id from %s', (_name, overrides, id) => {
    const built = buildSendPayload({ ...base, overrides });
    expect(built?.clientMessageId).toBe(id);
    expect((built?.payload.meta as Record<string, unknown>).client_message_id).toBe(id);
  });

  it('answers null without a chat', () => {
    expect(buildSendPayload({ ...base, chatId: ' ' })).toBeNull();
  });

  it('addresses a recipient without a session through the active chat meta', () => {
    const meta = { to_channel_account_uuid: 'acc-1', widget_scope: 'site', other: 1 };
    expect(buildSendPayload({ ...base, chatId: '@anna', activeChatMeta: meta })?.payload).toMatchObject({
      to_channel_account_uuid: 'acc-1',
      widget_scope: 'site',
    });
    expect(buildSendPayload({ ...base, activeChatMeta: meta })?.payload).not.toHaveProperty('widget_scope');
  });

  it('gives an article send an id derived from the payload: same payload, same id', () => {
    const input = {
      ...base,
      article: { blocks: [{ text: 'x' }] },
      articleSendId: 'dezavu:art',
      articleFields: () => ({ text: 'x', parse_mode: 'html', rich: null }),
    };
    const first = buildSendPayload(input)!;
    expect(first.clientMessageId).toMatch(/^dezavu:art:[0-9a-f]+$/);
    expect(buildSendPayload(input)!.clientMessageId).toBe(first.clientMessageId);
    expect(buildSendPayload({ ...input, replyMessage: { id: 3 } })!.clientMessageId).not.toBe(first.clientMessageId);
  });
});

describe('ids', () => {
  it('new ids carry the prefix and a UUID', () => {
    expect(newClientMessageId()).toMatch(/^dezavu:[0-9a-f-]{36}$/);
  });

  it('hashes are unsigned 32-bit FNV steps written without leading zeros', () => {
    expect(payloadHashes('')).toEqual(['811c9dc5', '85ebca77']);
    expect(payloadHashes('a')).toEqual([(Math.imul(2166136261 ^ 97, 16777619) >>> 0).toString(16), expect.any(String)]);
    expect(articleClientMessageId('x', { a: 1 })).toBe(`x:${payloadHashes('{"a":1}').join('')}`);
  });
});
