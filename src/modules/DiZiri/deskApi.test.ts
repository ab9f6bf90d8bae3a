import { apiFiles } from '../../api/clients';
import { createDeskApi, deskHttpTransport } from './deskApi';
import { openDeskDraft, takeHeldDeskDraft } from './deskDraft';
import { DeskError, deskStepErrorText, toDeskError } from './deskErrors';

describe('toDeskError', () => {
  it.each([
    [{ err_code: '** desk_forbidden' }, 'desk_forbidden', 'Нет доступа к обращениям'],
    [
      { err: 'request_revision_conflict' },
      'request_revision_conflict',
      'Обращение только что изменил кто-то ещё — показываем свежую версию',
    ],
    [{ err_code: 'weird_code' }, 'weird_code', 'Что-то пошло не так. Попробуйте ещё раз'],
    [{ err_code: '__proto__' }, '__proto__', 'Что-то пошло не так. Попробуйте ещё раз'],
    [null, 'desk_internal_error', 'Что-то пошло не так. Попробуйте ещё раз'],
  ])('%j', (body, code, message) => {
    const error = toDeskError(body, 409);
    expect([error.name, error.code, error.status, error.message]).toEqual(['DeskError', code, 409, message]);
  });

  it('names a set-up step by its error, else "Шаг не удался"', () => {
    expect(deskStepErrorText('taskboard_missing')).toBe('Задачник не установлен');
    expect(deskStepErrorText('other')).toBe('Шаг не удался');
  });
});

describe('the HTTP transport', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['data that is a plain object', { success: true, data: { request: { id: 1 } } }, { request: { id: 1 } }],
    ['data that is a list', { success: true, data: [1, 2], items: [] }, { success: true, data: [1, 2], items: [] }],
  ])('answers the payload of %s', async (_case, body, payload) => {
    const post = vi.spyOn(apiFiles, 'post').mockResolvedValue({ data: body, status: 200 });
    await expect(deskHttpTransport('init', {})).resolves.toEqual(payload);
    expect(post.mock.calls[0][0]).toMatch(/\/api\/DiZiri\/init$/);
  });

  it.each([
    [
      'a payload whose success is false',
      { success: true, data: { success: false, err_code: 'desk_disabled' } },
      'desk_disabled',
    ],
    [
      'an envelope whose success is false',
      { success: false, err_code: 'desk_forbidden', data: null },
      'desk_forbidden',
    ],
    ['no payload', 'oops', 'desk_internal_error'],
  ])('rejects %s even with status 200', async (_case, body, code) => {
    vi.spyOn(apiFiles, 'post').mockResolvedValue({ data: body, status: 200 });
    await expect(deskHttpTransport('init', {})).rejects.toMatchObject({ code, status: 200 });
  });

  it('turns a failed request into a DeskError with its status, 0 without an answer', async () => {
    vi.spyOn(apiFiles, 'post').mockRejectedValueOnce({
      response: { status: 403, data: { err_code: 'desk_forbidden' } },
    });
    await expect(deskHttpTransport('init', {})).rejects.toMatchObject({ code: 'desk_forbidden', status: 403 });
    vi.spyOn(apiFiles, 'post').mockRejectedValueOnce(new Error('Network Error'));
    await expect(deskHttpTransport('init', {})).rejects.toMatchObject({ code: 'desk_internal_error', status: 0 });
  });
});

describe('createDeskApi', () => {
  const record = () => {
    const calls: [string, unknown][] = [];
    const api = createDeskApi(async (method, body) => {
      calls.push([method, body]);
      return {};
    });
    return { api, calls };
  };

  it('builds the bodies of the operations', async () => {
    const { api, calls } = record();
    await api.listByPerson(7);
    await api.changeState(3, 'resolved', 4);
    await api.changeState(3, 'resolved', 5, 'Готово');
    await api.changeStateByRef('QZ_DESK_REQUEST:9', 'closed', 2);
    await api.route(3);
    await api.route(3, 12);
    await api.openThread(0, 'QZ_DESK_REQUEST:9');
    expect(calls).toEqual([
      ['requestListByPerson', { person_id: 7, include_closed: 0, limit: 100 }],
      ['requestChangeState', { request_id: 3, state: 'resolved', expected_revision: 4 }],
      ['requestChangeState', { request_id: 3, state: 'resolved', expected_revision: 5, resolution_note: 'Готово' }],
      ['requestChangeState', { request_id: 0, object_ref: 'QZ_DESK_REQUEST:9', state: 'closed', expected_revision: 2 }],
      ['requestRoute', { request_id: 3 }],
      ['requestRoute', { request_id: 3, target_column_id: 12 }],
      ['requestThreadOpen', { request_id: 0, object_ref: 'QZ_DESK_REQUEST:9' }],
    ]);
  });

  it.each([
    [
      'from a message in a chat',
      {
        personId: 5,
        categoryCode: 'bug',
        subject: 'S',
        body: 'B',
        priority: 'high',
        assigneeUserId: 2,
        chatKey: 'K',
        anchorMessageId: 44,
        targetColumnId: 9,
      },
      {
        person_id: 5,
        category_code: 'bug',
        subject: 'S',
        body: 'B',
        priority: 'high',
        assignee_user_id: 2,
        origin_channel: 'chat',
        source_type: 'chat_session',
        source_key: 'K',
        anchor_message_id: 44,
        target_column_id: 9,
      },
    ],
    [
      'blank',
      { personId: 5, categoryCode: 'bug', subject: 'S', body: '' },
      {
        person_id: 5,
        category_code: 'bug',
        subject: 'S',
        body: '',
        origin_channel: 'chat',
        source_type: '',
        source_key: '',
        anchor_message_id: 0,
        target_column_id: 0,
      },
    ],
  ])('create %s', async (_case, input, body) => {
    const { api, calls } = record();
    await api.create(input);
    expect(calls).toEqual([['requestCreate', body]]);
  });
});

describe('openDeskDraft', () => {
  it('opens the module tab, then hands the draft over 0 ms later', () => {
    vi.useFakeTimers();
    const seen: [string, unknown][] = [];
    const listen = (type: string) => (event: Event) => seen.push([type, (event as CustomEvent).detail]);
    const onOpen = listen('open');
    const onDraft = listen('draft');
    window.addEventListener('qz:chat:open-module', onOpen);
    window.addEventListener('qz:desk:draft', onDraft);
    openDeskDraft({ messageId: 4, text: 'Привет' });
    expect(seen).toEqual([['open', { module: 'DiZiri' }]]);
    vi.runAllTimers();
    expect(seen[1]).toEqual(['draft', { messageId: 4, text: 'Привет' }]);
    window.removeEventListener('qz:chat:open-module', onOpen);
    window.removeEventListener('qz:desk:draft', onDraft);
    vi.useRealTimers();
  });

  it('holds a draft no panel took for the panel that mounts next, once', () => {
    vi.useFakeTimers();
    openDeskDraft({ messageId: 9, text: 'Пропало' });
    vi.runAllTimers();
    expect(takeHeldDeskDraft()).toEqual({ messageId: 9, text: 'Пропало' });
    expect(takeHeldDeskDraft()).toBeNull();
    const take = (event: Event) => event.preventDefault();
    window.addEventListener('qz:desk:draft', take);
    openDeskDraft({ messageId: 10, text: 'Взято' });
    vi.runAllTimers();
    expect(takeHeldDeskDraft()).toBeNull();
    window.removeEventListener('qz:desk:draft', take);
    vi.useRealTimers();
  });

  it('does nothing outside a browser window', () => {
    const saved = globalThis.window;
    vi.stubGlobal('window', undefined);
    expect(() => openDeskDraft({ messageId: 1, text: '' })).not.toThrow();
    vi.stubGlobal('window', saved);
    vi.unstubAllGlobals();
  });
});

it('DeskError keeps its code and status', () => {
  expect(new DeskError('nothing_to_update', 400)).toMatchObject({
    code: 'nothing_to_update',
    status: 400,
    message: 'Нечего сохранять',
  });
});
