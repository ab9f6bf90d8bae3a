import { normalizeMessage } from '../../../api/decoders/message';
import { deliveryViewOf, messageDeliveryStatus } from './deliveryModel';

const send = (status: string, stamps: Record<string, string> = {}, extra: Record<string, unknown> = {}) => ({
  channel: 'telegram',
  provider: 'botapi',
  status,
  timestamps: { created_at: '2026-03-10 09:00:00', ...stamps },
  ...extra,
});

const own = (fields: Record<string, unknown>) => normalizeMessage({ id: 50, is_own: 1, text: 'x', ...fields });

describe('the status of a message', () => {
  test.each([
    [
      'one failure among three recipients',
      { sends: [send('read', { read_at: 'r' }), send('failed'), send('sent', { sent_at: 's' })] },
      'failed',
      'Ошибка',
    ],
    [
      'an error text fails the entry',
      { sends: [send('sent', { sent_at: 's' }, { error: 'blocked' })] },
      'failed',
      'Ошибка',
    ],
    [
      'read wins over delivered and sent',
      { sends: [send('x', { sent_at: 's' }), send('x', { delivered_at: 'd' }), send('x', { read_at: 'r' })] },
      'read',
      'Прочитано',
    ],
    [
      'delivered',
      { sends: [send('x', { sent_at: 's' }), send('x', { delivered_at: 'd' })] },
      'delivered',
      'Доставлено',
    ],
    [
      'entries without a time: queued, but a saved message counts as sent',
      { sends: [send('queued')] },
      'sent',
      'Отправлено',
    ],
    ['summary only: failures', { delivery_summary: { total: 2, read: 1, failed: 1 } }, 'failed', 'Ошибка'],
    ['summary only: has_errors', { delivery_summary: { total: 1, sent: 1, has_errors: true } }, 'failed', 'Ошибка'],
    [
      'summary only: the first positive count',
      { delivery_summary: { total: 3, sent: 3, delivered: 2, read: 0 } },
      'delivered',
      'Доставлено',
    ],
    ['incoming only', { incoming: { channel: 'web', provider: 'dezavu', status: 'read' } }, 'read', 'Прочитано'],
    [
      'incoming with another status',
      { incoming: { channel: 'web', provider: 'dezavu', status: 'accepted' } },
      'sent',
      'Отправлено',
    ],
    [
      'a queued MAX user-API delivery keeps the message queued',
      {
        sends: [
          send('read', { read_at: 'r' }),
          { channel: 'max', provider: 'userapi', status: 'queued', timestamps: {} },
        ],
      },
      'queued',
      'Ожидаем подтверждения MAX',
    ],
    [
      'unless something failed',
      { sends: [send('failed'), { channel: 'MAX', provider: 'UserAPI', status: 'queued', timestamps: {} }] },
      'failed',
      'Ошибка',
    ],
  ])('%s', (_name, fields, status, label) => {
    expect(messageDeliveryStatus(own(fields))).toEqual({ status, label });
  });

  test('a placeholder (negative id) stays queued; a sent one has no id to count', () => {
    const placeholder = { id: -5, isOwn: true, delivery_summary: { total: 1, queued: 1 } };
    expect(messageDeliveryStatus(placeholder)).toEqual({ status: 'queued', label: 'В очереди' });
  });

  test('no delivery information: nothing to show', () => {
    expect(deliveryViewOf(own({}))).toBeNull();
  });
});

describe('the popover', () => {
  test('three recipients, one failed: a header and one card each, named by their sends', () => {
    const view = deliveryViewOf(
      own({
        sends: [
          send('read', { read_at: 'r' }, { user: { person_id: 1, name: 'Анна' } }),
          send('failed', {}, { user: { person_id: 2, name: 'Борис' }, error: 'Пользователь заблокировал бота' }),
          { ...send('sent', { sent_at: 's' }), channel: 'whatsapp' },
        ],
      }),
    );
    expect(view?.header).toBe('Ошибка');
    expect(view?.cards.map((card) => [card.name.length > 0, card.channel, card.label, card.error])).toEqual([
      [true, 'telegram', 'Прочитано', ''],
      [true, 'telegram', 'Ошибка', 'Пользователь заблокировал бота'],
      [true, 'whatsapp', 'Отправлено', ''],
    ]);
    expect(view?.cards.slice(0, 2).map((card) => card.name)).toEqual(['Анна', 'Борис']);
  });

  test('one entry: no header; a raw delivery list and its missing name', () => {
    const view = deliveryViewOf(own({ delivery: [{ outbox_id: 7, channel: 'max', provider: 'userapi' }] }));
    expect(view).toMatchObject({ header: '', status: 'queued' });
    expect(view?.cards).toEqual([
      expect.objectContaining({ key: '7', name: '—', channel: 'max', label: 'Ожидаем подтверждения MAX' }),
    ]);
  });

  test('no entries: one card with the status and the incoming channel', () => {
    const view = deliveryViewOf(own({ incoming: { channel: 'vk', provider: 'group', status: 'delivered' } }));
    expect(view?.cards).toEqual([expect.objectContaining({ key: 'message', label: 'Доставлено', channel: 'vk' })]);
  });
});
