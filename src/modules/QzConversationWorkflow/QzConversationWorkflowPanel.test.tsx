import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import '../../tolvane/ui/testing/domStubs';
import { toast } from '../../tolvane/ui';
import type { ModuleEnv } from '../contract/types';
import { QzConversationWorkflowPanel } from './QzConversationWorkflowPanel';

const record = (revision: number, note: string) => ({
  configured: true,
  workflow: { state: 'open', assigneeUserId: 7, note, revision, anchorCustomerMessageId: 40 },
  nextAction: null,
  assignees: [{ id: 7, label: 'Анна' }],
  outcome: null,
  outcomes: [],
  states: [{ code: 'open', label: 'В работе' }],
  conversation: { latestCustomerMessageId: 45 },
});

function fakeApi(answers: Record<string, (body: Record<string, unknown>) => unknown>) {
  const calls: { method: string; body: Record<string, unknown> }[] = [];
  const post = vi.fn(async (url: string, body: Record<string, unknown>) => {
    const method = url.slice(url.lastIndexOf('/') + 1);
    calls.push({ method, body });
    return { data: answers[method](body) };
  });
  return { api: { post } as unknown as ModuleEnv['api'], calls };
}

const envOf = (api: ModuleEnv['api'], sessionId = 'S-1'): ModuleEnv => ({
  role: 'operator',
  sessionId,
  chatData: null,
  api,
});

describe('the workflow panel', () => {
  it('a workflow_revision_conflict on save reloads the record and says so', async () => {
    let revision = 3;
    const { api, calls } = fakeApi({
      crmConversationWorkflow: () => ({ success: true, data: record(revision, revision === 3 ? 'старое' : 'новое') }),
      crmConversationWorkflowSave: () => {
        revision = 4;
        throw Object.assign(new Error('conflict'), {
          response: {
            status: 200,
            data: { success: false, err: 'Запись изменилась', err_code: 'workflow_revision_conflict' },
          },
        });
      },
    });
    const errors = vi.spyOn(toast, 'error').mockImplementation(() => 0);
    render(<QzConversationWorkflowPanel env={envOf(api)} />);
    const note = await screen.findByRole<HTMLTextAreaElement>('textbox', { name: 'Заметка для коллег' });
    expect(note.value).toBe('старое');
    fireEvent.change(note, { target: { value: 'моя правка' } });
    fireEvent.click(screen.getByRole('button', { name: 'Сохранить' }));
    await waitFor(() =>
      expect(errors).toHaveBeenCalledWith('Диалог изменился — данные обновлены, проверьте и сохраните ещё раз'),
    );
    expect(calls.map((call) => call.method)).toEqual([
      'crmConversationWorkflow',
      'crmConversationWorkflowSave',
      'crmConversationWorkflow',
    ]);
    expect(calls[1].body).toMatchObject({ expected_revision: 3, expected_customer_message_id: 45, note: 'моя правка' });
    expect(screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Заметка для коллег' }).value).toBe('новое');
    errors.mockRestore();
  });

  it('reloads on a timeline change of its conversation from another source, not on its own', async () => {
    const { api, calls } = fakeApi({ crmConversationWorkflow: () => ({ data: record(1, '') }) });
    render(<QzConversationWorkflowPanel env={envOf(api)} />);
    await screen.findByRole('button', { name: 'Сохранить' });
    const send = (detail: Record<string, unknown>) =>
      act(() => void window.dispatchEvent(new CustomEvent('qz:chat:timeline-changed', { detail })));
    send({ sessionId: 'S-1', source: 'QzConversationWorkflow.panel' });
    send({ sessionId: 'S-2', source: 'chat' });
    expect(calls).toHaveLength(1);
    send({ sessionId: 'S-1', source: 'chat' });
    await waitFor(() => expect(calls).toHaveLength(2));
  });

  it('a conversation the operators do not handle, and an empty answer, read as the panel says', async () => {
    const { api } = fakeApi({
      crmConversationWorkflow: () => {
        throw Object.assign(new Error('x'), {
          response: { status: 200, data: { err_code: 'conversation_not_supported' } },
        });
      },
    });
    const { unmount } = render(<QzConversationWorkflowPanel env={envOf(api)} />);
    await screen.findByText('Этот разговор не ведётся операторски. Он появится здесь, когда его передадут оператору.');
    unmount();
    const empty = fakeApi({ crmConversationWorkflow: () => null });
    render(<QzConversationWorkflowPanel env={envOf(empty.api)} />);
    await screen.findByText('Сервер вернул пустой ответ');
    screen.getByRole('button', { name: 'Повторить' });
  });
});
