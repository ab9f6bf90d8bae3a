import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { beforeEach, expect, it, vi } from 'vitest';
import { useRuntime } from '../../../test/apiWorld';
import { createAppStore } from '../../../store';
import { setChatId } from '../../../store/chatSlice';
import { useComposerState } from './useComposerState';

const sends = vi.hoisted(() => [] as Record<string, unknown>[]);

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
}));

beforeEach(() => {
  sends.length = 0;
  useRuntime({ storageNamespace: 'profile.t' });
});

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
