import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRuntime } from '../../../test/apiWorld';
import { ApiEnvelopeError } from '../../../api/errors';
import { EVENTS } from '../../../platform/texts';
import { createAppStore } from '../../../store';
import { sendMessage } from '../../../store/chatMessagesSlice';
import { resendFailedMessage, resendOf } from './failedSends';

const api = vi.hoisted(() => ({ answers: [] as Array<() => Promise<unknown>>, sent: [] as Record<string, unknown>[] }));

vi.mock('../../../api/chatApi', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../../api/chatApi')>();
  return {
    ...original,
    messageSendRequest: ({ params }: { params: Record<string, unknown> }) => {
      api.sent.push(params);
      return (api.answers.shift() ?? (() => Promise.resolve({ success: true })))();
    },
    messagesList: () => Promise.reject(new Error('offline')),
  };
});

const refusal = (text: string) => () => Promise.reject(new ApiEnvelopeError(text, 'x', { success: false, err: text }));
const contactAsk = () =>
  Promise.reject(Object.assign(new Error('нужен телефон'), { response: { data: { err_code: 'contact_required' } } }));
const acknowledged = () => Promise.resolve({ success: true, session_id: 'S1', message: { id: 700 } });

const events: string[] = [];
const listen = (event: Event) => {
  const detail = (event as CustomEvent).detail as { client_message_id?: string } | undefined;
  events.push(`${event.type}${detail?.client_message_id ? ` ${detail.client_message_id}` : ''}`);
};
const NAMES = [EVENTS.chatListPatch, EVENTS.chatListPatchRevert, EVENTS.chatListRefresh];

beforeEach(() => {
  useRuntime();
  api.answers.length = 0;
  api.sent.length = 0;
  events.length = 0;
  for (const name of NAMES) window.addEventListener(name, listen);
});
afterEach(() => {
  for (const name of NAMES) window.removeEventListener(name, listen);
});

async function refusedSend() {
  const store = createAppStore();
  api.answers.push(refusal('канал Telegram временно недоступен'));
  await store.dispatch(sendMessage({ session_id: 'S1', text: 'Повторите', client_message_id: 'c-1', files: 0 }));
  const deps = { dispatch: store.dispatch, getState: () => store.getState(), schedule: () => undefined };
  return { store, deps, entry: () => store.getState().chatMessages.outboxByClientMessageId['c-1'] };
}

describe('sending a refused message again', () => {
  it.each([
    { name: 'acknowledged', answer: acknowledged, ok: true, status: 'acked', error: undefined, reverted: false },
    {
      name: 'refused again',
      answer: refusal('всё ещё недоступен'),
      ok: false,
      status: 'failed',
      error: 'всё ещё недоступен',
      reverted: true,
    },
    {
      name: 'asked for a contact',
      answer: contactAsk,
      ok: false,
      status: 'failed',
      error: 'нужен телефон',
      reverted: true,
    },
  ])('$name: the same request goes out; the row patch is taken back only when refused', async (row) => {
    const { deps, entry } = await refusedSend();
    api.answers.push(row.answer);
    const outcome = await resendFailedMessage(deps, 'c-1');
    expect(outcome.ok).toBe(row.ok);
    expect(api.sent[1]).toEqual(api.sent[0]);
    expect(entry()).toMatchObject({ status: row.status });
    expect(entry().error).toBe(row.error);
    const expected: string[] = [EVENTS.chatListPatch];
    if (row.reverted) expected.push(`${EVENTS.chatListPatchRevert} c-1`, EVENTS.chatListRefresh);
    expect(events).toEqual(expected);
  });

  it('is nothing to send for a message that is not refused', async () => {
    const { store, deps } = await refusedSend();
    api.answers.push(acknowledged);
    await resendFailedMessage(deps, 'c-1');
    expect(resendOf(store.getState(), 'c-1')).toBeNull();
    expect(await resendFailedMessage(deps, 'c-1')).toEqual({ ok: false });
    expect(await resendFailedMessage(deps, 'c-unknown')).toEqual({ ok: false });
    expect(api.sent).toHaveLength(2);
  });
});
