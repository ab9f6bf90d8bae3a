// The composer's own texts and the window event that opens an inline query in it.
import { EVENTS } from '../../../platform/texts';
export const INPUT_TEXTS = {
  menu: 'Меню',
  commands: 'Команды бота',
  sendAs: 'Отправить как',
  sendFrom: 'Отправить от имени',
  editScheduled: 'Редактирование запланированного',
  editMessage: 'Редактирование сообщения',
  cancel: 'Отменить',
  cancelEdit: 'Отменить редактирование',
  client: 'Клиент',
  clients: 'Клиенты',
  inChat: 'В переписке: ',
  more: (count: number) => ` и ещё ${count}`,
} as const;

export const INLINE_QUERY_EVENT = EVENTS.inlineQueryOpen;
