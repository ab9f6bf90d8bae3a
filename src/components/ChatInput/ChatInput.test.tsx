import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiEnvelopeError } from '../../api/errors';
import { useRuntime } from '../../test/apiWorld';
import { createAppStore } from '../../store';
import { setChatId } from '../../store/chatSlice';
import { draftStorageKey, readDraft, readDraftIndex } from './drafts/draftStore';
import { resetPendingSendsForTests } from './drafts/pendingSends';
import { ChatInput } from './ChatInput';
import { SendQueue } from './state/sendQueue';
import { composerEditRequest, composerReplyRequest } from './state/requestChannels';

const api = vi.hoisted(() => ({
  typing: [] as Record<string, unknown>[],
  sends: [] as { params: Record<string, unknown>; resolve: (v: unknown) => void; reject: (e: unknown) => void }[],
}));

vi.mock('../../api/chatApi', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../api/chatApi')>();
  return {
    ...original,
    messageSendRequest: ({ params }: { params: Record<string, unknown> }) =>
      new Promise((resolve, reject) => api.sends.push({ params, resolve, reject })),
    typingRequest: (body: Record<string, unknown>) => {
      api.typing.push(body);
      return Promise.resolve({ success: true });
    },
    typing: () => Promise.resolve({ success: true }),
    messagesList: () => Promise.reject(new Error('offline')),
  };
});

function ack(index: number) {
  const send = api.sends[index];
  send.resolve({ success: true, session_id: 'S1', message: { id: 500 + index, session_id: 'S1' } });
}

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i += 1) await Promise.resolve();
  });
}

function mount() {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: 'S1' }));
  const view = (session: string) => (
    <Provider store={store}>
      <ChatInput chatData={{ session_id: session, type: 'private' }} sessionId={session} isSelfChat={false} />
    </Provider>
  );
  const { rerender } = render(view('S1'));
  const switchTo = (session: string) =>
    act(() => {
      store.dispatch(setChatId({ chatId: session }));
      rerender(view(session));
    });
  return { store, switchTo, field: screen.getByRole<HTMLTextAreaElement>('textbox') };
}

beforeEach(() => {
  localStorage.clear();
  useRuntime({ storageNamespace: 'profile.t' });
  localStorage.setItem('dezavu.profile.profile.t.qz_me_person_id', '7');
  api.sends.length = 0;
  api.typing.length = 0;
  resetPendingSendsForTests();
});

afterEach(() => {
  cleanup();
});

describe('the fast path', () => {
  it('frees the field at once and deletes the draft only when the send is acknowledged', async () => {
    const user = userEvent.setup();
    const { store, field } = mount();
    await user.type(field, 'Привет{Enter}');
    expect(field.value).toBe('');
    expect(api.sends).toHaveLength(1);
    expect(api.sends[0].params).toMatchObject({ text: 'Привет', files: 0, reply_to: 0, session_id: 'S1' });
    expect(readDraft('S1')?.text).toBe('Привет');
    expect(store.getState().chatDrafts.summaries.S1).toBeDefined();
    ack(0);
    await flush();
    expect(readDraft('S1')).toBeNull();
    expect(readDraftIndex()).toEqual({});
    expect(store.getState().chatDrafts.summaries.S1).toBeUndefined();
  });

  it('sends quick messages in order, one at a time, each with its own client id', async () => {
    const user = userEvent.setup();
    const { field } = mount();
    await user.type(field, 'один{Enter}');
    await user.type(field, 'два{Enter}');
    await user.type(field, 'три{Enter}');
    expect(field.value).toBe('');
    expect(api.sends.map((send) => send.params.text)).toEqual(['один']);
    ack(0);
    await flush();
    ack(1);
    await flush();
    ack(2);
    await flush();
    expect(api.sends.map((send) => send.params.text)).toEqual(['один', 'два', 'три']);
    const ids = new Set(api.sends.map((send) => send.params.client_message_id));
    expect(ids.size).toBe(3);
    expect(readDraft('S1')).toBeNull();
  });

  it('a refused text stays on its failed message with the reason; the field keeps what was typed meanwhile', async () => {
    const user = userEvent.setup();
    const { store, field } = mount();
    await user.type(field, 'потеряться не должно{Enter}');
    await user.type(field, 'новое');
    const clientId = String(api.sends[0].params.client_message_id);
    expect(store.getState().chatMessages.outboxByClientMessageId[clientId]?.status).toBe('pending');
    api.sends[0].reject(new ApiEnvelopeError('канал недоступен', 'channel_down', { success: false }));
    await flush();
    expect(field.value).toBe('новое');
    const entry = store.getState().chatMessages.outboxByClientMessageId[clientId];
    expect(entry).toMatchObject({ status: 'failed', error: 'канал недоступен' });
    expect(entry.request).toMatchObject({ text: 'потеряться не должно', client_message_id: clientId });
    expect(localStorage.getItem(draftStorageKey('S1')) ?? '').not.toContain('потеряться не должно');
  });

  it('Shift+Enter inserts a line and sends nothing', async () => {
    const user = userEvent.setup();
    const { field } = mount();
    await user.type(field, 'a{Shift>}{Enter}{/Shift}b');
    expect(field.value).toBe('a\nb');
    expect(api.sends).toHaveLength(0);
  });
});

describe('drafts in the composer', () => {
  it('a chat switch right after typing still saves the text, and switching back restores it', async () => {
    const user = userEvent.setup();
    const { field, switchTo } = mount();
    await user.type(field, 'недописанное');
    switchTo('S2');
    expect(readDraft('S1')?.text).toBe('недописанное');
    expect(field.value).toBe('');
    switchTo('S1');
    expect(field.value).toBe('недописанное');
  });

  it('an edit takes the field and cancelling it brings back the draft typed before', async () => {
    const user = userEvent.setup();
    const { field } = mount();
    await user.type(field, 'мой черновик');
    act(() => composerEditRequest.setValue({ data: { id: 9, text: 'старый текст' } }));
    expect(field.value).toBe('старый текст');
    await user.click(screen.getByRole('button', { name: 'Отменить редактирование' }));
    expect(field.value).toBe('мой черновик');
    expect(readDraft('S1')?.text).toBe('мой черновик');
    act(() => composerEditRequest.setValue(null));
  });

  it('a reply alone is a draft: previewed and restored with its bar', async () => {
    const { switchTo } = mount();
    act(() => composerReplyRequest.setValue({ data: { id: 7, text: 'Где заказ?', userName: 'Анна' } }));
    expect(screen.getByText('Где заказ?')).toBeTruthy();
    switchTo('S2');
    expect(screen.queryByText('Где заказ?')).toBeNull();
    expect(readDraftIndex().S1?.preview).toBe('Ответ на сообщение');
    switchTo('S1');
    expect(screen.getByText('Где заказ?')).toBeTruthy();
    act(() => composerReplyRequest.setValue(null));
  });
});

describe('the field', () => {
  it('takes inserted text at the caret, unless the insertion names another chat', async () => {
    const user = userEvent.setup();
    const { field } = mount();
    await user.type(field, 'Добрый день');
    field.setSelectionRange(7, 7);
    const insert = (sessionId: string, text: string) =>
      act(() => {
        window.dispatchEvent(new CustomEvent('qz:chat:composer-insert', { detail: { sessionId, text } }));
      });
    insert('S2', 'чужое ');
    insert('S1', 'всем ');
    expect(field.value).toBe('Добрый всем день');
  });

  it('Escape ends a reply', async () => {
    const user = userEvent.setup();
    const closed = vi.fn();
    const { field } = mount();
    act(() => composerReplyRequest.setValue({ data: { id: 3, text: 'Вопрос' }, onClose: closed }));
    await user.click(field);
    await user.keyboard('{Escape}');
    expect(screen.queryByText('Вопрос')).toBeNull();
    expect(closed).toHaveBeenCalledTimes(1);
    act(() => composerReplyRequest.setValue(null));
  });
});

describe('typing notices', () => {
  it('start once, stop once when the field is emptied, and not again on blur', async () => {
    const user = userEvent.setup();
    const { field } = mount();
    await user.type(field, 'abc');
    await user.clear(field);
    await user.tab();
    expect(api.typing.map((body) => body.state)).toEqual(['started', 'stopped']);
    expect(api.typing[0]).toMatchObject({ session_id: 'S1', action: 'typing', ttl_seconds: 8 });
    expect(api.typing[1]).toMatchObject({ ttl_seconds: 1, client_nonce: api.typing[0].client_nonce });
    expect(String(api.typing[0].client_nonce)).toMatch(/^composer-\d+-[0-9a-z]+$/);
  });
});

describe('SendQueue', () => {
  it('runs jobs in order with one drain loop; a failing job does not stop the next', async () => {
    const queue = new SendQueue();
    const order: string[] = [];
    let release: () => void = () => undefined;
    queue.enqueue(() => new Promise<void>((resolve) => (release = () => (order.push('a'), resolve()))));
    queue.enqueue(() => Promise.reject(new Error('b')).finally(() => order.push('b')));
    queue.enqueue(async () => void order.push('c'));
    const first = queue.drain();
    expect(queue.drain()).toBe(first);
    expect(queue.draining).toBe(true);
    release();
    await first;
    expect(order).toEqual(['a', 'b', 'c']);
    expect(queue.draining).toBe(false);
  });
});
