import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { beforeEach, expect, it, vi } from 'vitest';
import { useRuntime } from '../../../test/apiWorld';
import { createAppStore } from '../../../store';
import { setChatId } from '../../../store/chatSlice';
import { composerEditRequest, composerReplyRequest, scheduledEditRequest } from './requestChannels';
import { useComposerState } from './useComposerState';

const sends = vi.hoisted(() => [] as Record<string, unknown>[]);
const edits = vi.hoisted(() => [] as Record<string, unknown>[]);

vi.mock('../../../api/chatApi', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../api/chatApi')>()),
  messageSendRequest: ({ params }: { params: Record<string, unknown> }) => {
    sends.push(params);
    return Promise.reject(
      Object.assign(new Error('Оставьте телефон'), {
        err_code: 'contact_required',
        payload: { err: 'Оставьте телефон', err_desc: JSON.stringify({ ask: { kinds: ['phone'] } }) },
      }),
    );
  },
  messageEdit: (body: Record<string, unknown>) => {
    edits.push(body);
    return Promise.resolve({ message: { id: body.message_id, text: body.text } });
  },
}));

beforeEach(() => {
  sends.length = 0;
  edits.length = 0;
  for (const channel of [composerReplyRequest, composerEditRequest, scheduledEditRequest]) channel.dismiss();
  useRuntime({ storageNamespace: 'profile.t' });
});

function mount() {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: 'S1' }));
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  return { store, ...renderHook(() => useComposerState(), { wrapper }) };
}

it('holds sends refused for a missing contact in one ask; giving up puts their texts back and drops them', async () => {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: 'S1' }));
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  const { result } = renderHook(() => useComposerState(), { wrapper });

  await act(async () => {
    expect(await result.current.sendNewMessage({ text: 'первое', session_id: 'S1' }, true)).toBe('contact');
  });
  await act(async () => {
    expect(await result.current.sendNewMessage({ text: 'второе', session_id: 'S1' }, true)).toBe('contact');
  });
  const ask = result.current.contactAsk;
  expect(ask?.kinds).toEqual(['phone']);
  expect(ask?.held.map((held) => held.overrides.text)).toEqual(['первое', 'второе']);
  const outbox = store.getState().chatMessages.outboxByClientMessageId;
  expect(ask?.held.map((held) => outbox[held.clientMessageId]?.status)).toEqual(['pending', 'pending']);

  act(() => result.current.setText('уже набрано'));
  act(() => result.current.cancelContactAsk());
  expect(result.current.text).toBe('уже набрано\n\nпервое\n\nвторое');
  expect(result.current.contactAsk).toBeNull();
  expect(store.getState().chatMessages.outboxByClientMessageId).toEqual({});
});

it('an edit request opens the message in the field; saving sends its version, ends the mode and tells the opener', async () => {
  const { result, unmount } = mount();
  const onClose = vi.fn();
  act(() => composerEditRequest.setValue({ data: { id: 5, text: 'было', version: 3 }, onClose }));
  expect([result.current.editMode, result.current.text]).toEqual(['message', 'было']);

  act(() => result.current.setText('стало'));
  await act(async () => {
    expect(await result.current.handleSendMessage()).toBe(true);
  });
  expect(edits).toEqual([{ session_id: 'S1', message_id: 5, text: 'стало', expected_version: 3 }]);
  expect([result.current.editMode, result.current.text]).toEqual([null, '']);
  expect(onClose).toHaveBeenCalledTimes(1);
  unmount();
});

it('a scheduled edit takes the field and drops the reply; a chat switch ends it silently; unreadable ones are refused', () => {
  const { store, result, unmount } = mount();
  const onClose = vi.fn();
  act(() => composerReplyRequest.setValue({ data: { id: 1, text: 'вопрос' } }));
  expect(result.current.replyMessage).toEqual({ id: 1, text: 'вопрос' });
  act(() =>
    scheduledEditRequest.setValue({
      data: { id: 9, session_key: 'S1', payload: { text: 'позже' }, scheduled_at_local: '10:00' },
      onClose,
    }),
  );
  expect(result.current.editMode).toBe('scheduled');
  expect([result.current.text, result.current.scheduledEditLabel]).toEqual(['позже', '10:00']);
  expect(result.current.replyMessage).toBeNull();

  act(() => {
    store.dispatch(setChatId({ chatId: 'S2' }));
  });
  expect(result.current.editMode).toBeNull();
  expect(onClose).not.toHaveBeenCalled();

  act(() => scheduledEditRequest.setValue({ data: { id: 0 } }));
  expect(scheduledEditRequest.current).toBeNull();
  expect(result.current.editMode).toBeNull();
  unmount();
});
