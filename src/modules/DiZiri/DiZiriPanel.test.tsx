import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Provider } from 'react-redux';
import { createAppStore } from '../../store';
import type { AnyRecord } from '../../lib/object';
import { apiFiles } from '../../api/clients';
import { setMyPersonId } from '../../api/person';
import { moduleEnvOf } from '../registry/env';
import { createDeskApi } from './deskApi';
import { DeskApiContext } from './DeskApiContext';
import { DeskError } from './deskErrors';
import { DeskClientRequests, DiZiriPanel } from './DiZiriPanel';

const INIT = {
  allowed: true,
  userId: 7,
  assignees: [{ id: 7, label: 'Я' }],
  categories: [{ code: 'q', title: 'Вопрос', enabled: true }],
};

const request = (extra: AnyRecord = {}) => ({
  id: 1,
  ref: 'D-1',
  subject: 'Тема',
  state: 'in_progress',
  priority: 'normal',
  revision: 3,
  nextStates: ['resolved'],
  category: { title: 'Вопрос', requiresResolutionNote: true },
  ...extra,
});

/** A desk whose methods answer from the table (a function gets the body); every call is recorded. */
function fakeDesk(answers: Record<string, (body: AnyRecord) => AnyRecord>) {
  const calls: [string, AnyRecord][] = [];
  const api = createDeskApi(async (method, body) => {
    calls.push([method, body]);
    const answer = answers[method];
    if (!answer) throw new DeskError('desk_internal_error');
    return answer(body);
  });
  return { api, calls };
}

function renderRequests(api: ReturnType<typeof createDeskApi>, personId: number | null = 21) {
  return render(
    <Provider store={createAppStore()}>
      <DeskApiContext.Provider value={api}>
        <DeskClientRequests personId={personId} chatKey="S-1" />
      </DeskApiContext.Provider>
    </Provider>,
  );
}

const listOf = () => ({ items: [request()], counts: { open: 1, total: 1 } });

it('a chat with only bots and the user shows the no-client text and loads no list', async () => {
  const post = vi.spyOn(apiFiles, 'post').mockResolvedValue({ data: { success: true, data: INIT }, status: 200 });
  setMyPersonId(7);
  const chat = {
    participants: [
      { person_id: 7, userName: 'Я' },
      { person_id: 5, role: 'bot' },
    ],
  };
  render(
    <Provider store={createAppStore()}>
      <DiZiriPanel env={moduleEnvOf('operator', 'S-1', chat)} />
    </Provider>,
  );
  expect(screen.getByText('В этой переписке нет клиента — завести обращение не к кому.')).toBeTruthy();
  await waitFor(() => expect(post).toHaveBeenCalled());
  expect(post.mock.calls.map((call) => String(call[0]).split('/').pop())).toEqual(['init']);
  post.mockRestore();
});

it('resolving a kind that needs a note opens the note box and sends the trimmed note', async () => {
  const { api, calls } = fakeDesk({
    init: () => INIT,
    requestListByPerson: listOf,
    requestView: () => ({ request: request() }),
    requestChangeState: () => ({ request: request({ state: 'resolved', revision: 4, nextStates: [] }) }),
  });
  renderRequests(api);
  fireEvent.click(await screen.findByRole('button', { name: /Тема/ }));
  fireEvent.click(await screen.findByRole('button', { name: 'Решено' }));
  const note = screen.getByLabelText('Что сделали?');
  const confirm = screen.getByRole('button', { name: 'Решено' });
  expect(confirm).toHaveProperty('disabled', true);
  fireEvent.change(note, { target: { value: '  Поменяли настройки  ' } });
  fireEvent.click(confirm);
  await screen.findByText('Решено', { selector: '.qz-desk-badge' });
  expect(calls.filter(([method]) => method === 'requestChangeState')).toEqual([
    [
      'requestChangeState',
      { request_id: 1, state: 'resolved', expected_revision: 3, resolution_note: 'Поменяли настройки' },
    ],
  ]);
});

it('a conflicting priority change loads the request again, says why and sends nothing more', async () => {
  let revision = 3;
  const { api, calls } = fakeDesk({
    init: () => INIT,
    requestListByPerson: listOf,
    requestView: () => ({ request: request({ revision, priority: revision > 3 ? 'critical' : 'normal' }) }),
    requestUpdate: () => {
      revision = 5;
      throw new DeskError('request_revision_conflict', 409);
    },
  });
  renderRequests(api);
  fireEvent.click(await screen.findByRole('button', { name: /Тема/ }));
  const priority = await screen.findByLabelText('Важность');
  await act(async () => {
    fireEvent.change(priority, { target: { value: 'high' } });
  });
  await screen.findByText('Обращение только что изменил кто-то ещё — показываем свежую версию');
  await waitFor(() => expect(screen.getByLabelText<HTMLSelectElement>('Важность').value).toBe('critical'));
  expect(calls.map(([method]) => method)).toEqual([
    'init',
    'requestListByPerson',
    'requestView',
    'requestUpdate',
    'requestView',
  ]);
});
