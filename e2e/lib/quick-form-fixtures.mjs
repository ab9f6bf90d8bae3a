// A bot conversation whose inline keyboard launches a quick form (launch key "qf-1"), and that form's payload, for
// the fake backend's `miniAppPayloads`.
import { message } from '../fake-backend/messages.mjs';

const BOT = { person_id: 95, name: 'Бот доставки', avatar: '' };

export const QUICK_FORM = {
  code: 'qzform.quick',
  title: 'Заявка на доставку',
  description: 'Заполните поля, и мы пришлём расчёт.',
  form_code: 'delivery_request',
  fields: [
    { name: 'name', label: 'Имя', required: true, placeholder: 'Как к вам обращаться' },
    { name: 'weight', type: 'number', label: 'Вес, кг' },
    { name: 'boxes', type: 'integer', label: 'Коробок' },
    { name: 'urgent', type: 'checkbox', label: 'Срочно', placeholder: 'Доставить сегодня' },
    { name: 'source', type: 'hidden', default: 'bot' },
  ],
  submit: { text: 'Рассчитать' },
};

/** A bot message whose inline keyboard launches the quick form. */
export function quickFormConversation() {
  const keyboard = {
    type: 'inline',
    rows: [[{ text: 'Оформить доставку', web_app: { url: 'https://forms.example.com/quick', launch_key: 'qf-1' } }]],
  };
  return [message(1, 'Рассчитаем доставку за минуту.', { from: BOT, keyboard })];
}
