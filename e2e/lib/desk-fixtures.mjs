// A conversation with a customer and the help desk switched on: requests in several states, the desk's init and
// one customer message to draft a request from. Shared by the browser test and the screenshots.
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';

const CUSTOMER = { person_id: 21, name: 'Анна Клиентова' };
import { signedInHost } from './profiles.mjs';

export const DESK_CHAT = 'SESSION-DESK-1';
export const DESK = '[data-qz-module="DiZiri"]';

export const deskInit = () => ({
  allowed: true,
  needsSetup: false,
  userId: OPERATOR_PERSON_ID,
  assignees: [
    { id: OPERATOR_PERSON_ID, label: 'Оператор Пар' },
    { id: 8, label: 'Ольга Смирнова' },
  ],
  defaultAssigneeId: OPERATOR_PERSON_ID,
  categories: [
    { code: 'bug', title: 'Неполадка', enabled: true, sla: { firstResponseMinutes: 60, resolutionMinutes: 1440 } },
    { code: 'question', title: 'Вопрос', enabled: true },
    { code: 'old', title: 'Старое', enabled: false },
  ],
  manualTargets: [],
});

export function deskRequests() {
  const personId = CUSTOMER.person_id;
  return [
    {
      id: 1,
      ref: 'D-1',
      personId,
      subject: 'Не приходит код входа',
      body: 'Не приходит код входа\nПробовал трижды с утра.',
      state: 'waiting_customer',
      priority: 'high',
      category: { title: 'Неполадка', requiresResolutionNote: false },
      revision: 4,
      openedAt: '2026-03-01T09:30:00Z',
      client: { name: CUSTOMER.name },
      assigneeUserId: 8,
      internalNote: 'Проверить почтовый шлюз',
      sla: { remainingMinutes: 45, resolutionDueAt: '2026-03-02T09:30:00Z' },
      workItems: [],
      timeline: [
        {
          id: 't1',
          type: 'desk.request.created',
          title: 'Обращение создано',
          summary: 'Из сообщения',
          at: '2026-03-01T09:30:00Z',
          actor: 'Оператор Пар',
        },
        {
          id: 't2',
          type: 'desk.request.routed',
          title: 'Передано в задачник',
          summary: 'Задача не создана',
          at: '2026-03-01T09:31:00Z',
        },
      ],
    },
    {
      id: 2,
      ref: 'D-2',
      personId,
      subject: 'Вернуть деньги за заказ 48213',
      state: 'in_progress',
      priority: 'normal',
      category: { title: 'Вопрос', requiresResolutionNote: true },
      revision: 2,
      openedAt: '2026-02-27T14:00:00Z',
      sla: { breached: true, remainingMinutes: -1500 },
      workItems: [{ taskId: 77, projectName: 'Финансы', columnName: 'В работе' }],
    },
    {
      id: 3,
      ref: 'D-3',
      personId,
      subject: 'Смена адреса доставки',
      state: 'closed',
      priority: 'low',
      category: { title: 'Вопрос' },
      revision: 6,
      sla: { stopped: true },
      workItems: [],
    },
  ];
}

export const CLIENT_OBJECT = '5f0c2a8e-1d2b-4c3a-9e7f-21a0b0c0d0e1';

export function deskChats() {
  return [
    chatRecord(DESK_CHAT, 801, {
      users: [
        { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
        { person_id: 99, user_name: 'Бот', role: 'bot', active: 1 },
        {
          person_id: CUSTOMER.person_id,
          userName: CUSTOMER.name,
          user_name: CUSTOMER.name,
          role: 'customer',
          active: 1,
          person_object_uuid: CLIENT_OBJECT,
        },
      ],
    }),
  ];
}

export function taskBoardState() {
  const task = (id, extra) => ({ type_code: 'QZ_TASK', data: { id, tags: [], files: [], ...extra } });
  return {
    setup: {
      projects: [
        {
          id: 1,
          name: 'Поддержка',
          tags: [
            { tag: 'клиент', color: 'blue' },
            { tag: 'срочно', color: 'red' },
          ],
          priorities: [
            { id: 1, name: 'Обычная', color: 'blue' },
            { id: 2, name: 'Высокая', color: 'volcano' },
          ],
          columns: [
            { id: 11, name: 'Входящие' },
            { id: 12, name: 'В работе' },
          ],
        },
      ],
      defaults: { project_id: 1, column_id: 11 },
    },
    objects: {
      [CUSTOMER.person_id]: [
        task(501, {
          name: 'Перезвонить по коду входа',
          text: 'Клиент ждёт звонка после 15:00, номер в переписке.',
          end_date: '2026-03-05 12:00:00',
          priority_id: 2,
          column_id: 12,
          tags: [{ tag: 'клиент', color: 'blue' }],
        }),
        task(502, { name: 'Проверить возврат 48213', text: '', end_date: '0000-00-00 00:00:00' }),
        { type_code: 'QZ_DEAL', data: { id: 3 } },
      ],
    },
  };
}

export function deskConversation() {
  return [
    message(1, 'Здравствуйте! Не могу войти: код из смс не приходит.\nНомер +7 900 000-00-00.'),
    message(2, 'Добрый день! Сейчас проверим.', { own: true }),
    message(3, 'Спасибо, жду.'),
  ];
}

export async function seedDesk(control, desk = {}) {
  await control.setState({
    modules: [{ name: 'DiZiri' }, { name: 'QzObjectTasks' }],
    chats: deskChats(),
    messages: { [DESK_CHAT]: deskConversation() },
    desk: { init: deskInit(), requests: deskRequests(), ...desk },
    taskBoard: taskBoardState(),
  });
}

export const deskWorld = (profileId, viewport = { width: 1360, height: 900 }) => ({
  host: (origin) => signedInHost(origin, profileId),
  browser: { viewport },
});

export async function openDeskChat(page) {
  await page.locator(`[data-qzchat-row-key="${DESK_CHAT}"]`).click();
  await page.waitForSelector(
    `[data-qzchat-target="chat-window"][data-chat-status="success"] [data-session-id="${DESK_CHAT}"]:not([data-chat-loading])`,
  );
}

export async function openDeskPanel(page, tab = 'Обращения') {
  await page.getByRole('button', { name: 'Открыть правую панель' }).click();
  await page.getByRole('tab', { name: tab }).click();
}
