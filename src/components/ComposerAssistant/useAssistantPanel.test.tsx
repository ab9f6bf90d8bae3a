import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useAssistantPanel, type AssistantPanelArgs } from './useAssistantPanel';

const api = vi.hoisted(() => ({
  asks: [] as { body: Record<string, unknown>; resolve: (answer: unknown) => void }[],
  dismissed: [] as unknown[],
}));

vi.mock('../../api/chatApi', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../api/chatApi')>()),
  assistantList: () => Promise.resolve({ data: { items: [{ code: 'solo', name: 'Соло' }], default_code: '' } }),
  assistantAsk: (body: Record<string, unknown>) => new Promise((resolve) => api.asks.push({ body, resolve })),
  botSuggestionDismiss: (body: unknown) => {
    api.dismissed.push(body);
    return Promise.resolve({});
  },
}));

function setup(sessionId: string) {
  const insert = vi.fn();
  const setText = vi.fn();
  const args = (session: string): AssistantPanelArgs => ({
    sessionId: session,
    staff: true,
    text: '',
    setText,
    insert,
    replyMessage: { chat_message_id: 42, text: 'Где мой заказ?' },
  });
  const hook = renderHook((props: AssistantPanelArgs) => useAssistantPanel(props), { initialProps: args(sessionId) });
  return { hook, insert, args };
}

describe('the assistant panel', () => {
  afterEach(() => {
    api.asks.length = 0;
    api.dismissed.length = 0;
    localStorage.clear();
  });

  it('asks the only assistant about the reply with the conversation, inserts and dismisses the suggestion', async () => {
    const { hook, insert } = setup('S1');
    await waitFor(() => expect(hook.result.current.assistant.currentCode).toBe('solo'));
    act(() => hook.result.current.chooseFromMenu('solo'));
    expect(api.asks[0].body).toEqual({ session_id: 'S1', agent_code: 'solo', text: '', reply_to_chat_message_id: 42 });
    await act(async () =>
      api.asks[0].resolve({ data: { suggestion: { text: 'Уже в пути', meta: { suggestion_id: 9 } } } }),
    );
    expect(insert).toHaveBeenCalledWith('Уже в пути');
    expect(api.dismissed).toEqual([{ suggestion_id: 9 }]);
    expect(hook.result.current.shown).toBe(true);
  });

  it('drops a suggestion that arrives after the chat changed', async () => {
    const { hook, insert, args } = setup('S1');
    await waitFor(() => expect(hook.result.current.assistant.available).toBe(true));
    act(() => hook.result.current.chooseFromMenu('solo'));
    hook.rerender(args('S2'));
    await act(async () => api.asks[0].resolve({ suggestion: { text: 'Поздно', meta: { suggestion_id: 3 } } }));
    expect(insert).not.toHaveBeenCalled();
    expect(api.dismissed).toEqual([]);
  });
});
