import { act, renderHook } from '@testing-library/react';
import { vi } from 'vitest';
import { ApiEnvelopeError } from '../../api/errors';
import { useDebugTraceHost } from './DebugTraceHost';
import { DEBUG_TEXTS as T, DEBUG_TRACE_OPEN_EVENT } from './texts';

const api = vi.hoisted(() => ({ fetchTraceByMessage: vi.fn() }));
vi.mock('../../api/debugTraceApi', () => api);

const open = (detail: unknown) =>
  act(async () => {
    window.dispatchEvent(new CustomEvent(DEBUG_TRACE_OPEN_EVENT, { detail }));
    await Promise.resolve();
  });

afterEach(() => api.fetchTraceByMessage.mockReset());

describe('the debug trace host', () => {
  it('asks by the message id when its chat message id is 0', async () => {
    api.fetchTraceByMessage.mockResolvedValue({ success: true, data: { traces: [] } });
    const { result } = renderHook(() => useDebugTraceHost());
    await open({ message: { id: 812, chat_message_id: 0 } });
    expect(api.fetchTraceByMessage).toHaveBeenCalledWith(812);
    expect(result.current.state).toMatchObject({ mounted: true, open: true, requestedId: 812, loading: false });
  });

  it('a message without any id shows the error and asks nothing', async () => {
    const { result } = renderHook(() => useDebugTraceHost());
    await open({ message: { text: 'x' } });
    expect(api.fetchTraceByMessage).not.toHaveBeenCalled();
    expect(result.current.state.error).toBe(T.noId);
  });

  it.each([
    [new ApiEnvelopeError('Ошибка запроса', '', { success: false }), T.traceNotFound],
    [new ApiEnvelopeError('x', '', { success: false, message: 'нет таблиц' }), 'нет таблиц'],
    [new Error('boom'), 'boom'],
  ])('a failure %# shows its text and clears the answer', async (failure, text) => {
    api.fetchTraceByMessage.mockRejectedValue(failure);
    const { result } = renderHook(() => useDebugTraceHost());
    await open({ messageId: 5 });
    await act(async () => undefined);
    expect(result.current.state).toMatchObject({ error: text, answer: null, loading: false });
  });

  it('closing keeps the drawer mounted and forgets the rest', async () => {
    api.fetchTraceByMessage.mockResolvedValue({ success: true, data: { traces: [] } });
    const { result } = renderHook(() => useDebugTraceHost());
    await open({ messageId: 5 });
    act(() => result.current.close());
    expect(result.current.state).toMatchObject({ mounted: true, open: false, requestedId: 0, answer: null });
  });
});
