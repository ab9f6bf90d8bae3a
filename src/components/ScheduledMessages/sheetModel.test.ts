import { describe, expect, it } from 'vitest';
import { itemViewOf, keyboardRowsOf } from './scheduledItem';
import { sheetMetaOf, sheetPreviewOf } from './sheetModel';
import { confirmationFor } from './useScheduledActions';

describe('schedule sheet and queue items', () => {
  it('previews the message: collapsed text cut at 86, else files, else no text; the meta line joined', () => {
    expect(sheetPreviewOf('  a\n\n b ', 0)).toBe('a b');
    expect(sheetPreviewOf('x'.repeat(90), 0)).toBe(`${'x'.repeat(86)}…`);
    expect(sheetPreviewOf(' ', 2)).toBe('Сообщение с вложениями');
    expect(sheetPreviewOf('', 0)).toBe('Без текста');
    const keyboard = { type: 'inline', rows: [[{ text: 'Да' }]] };
    expect(sheetMetaOf(2, '#15', 'Бот', keyboard)).toBe('📎 2 · ↩ #15 · Бот · кнопки');
    expect(sheetMetaOf(0, '', '', { type: 'inline', rows: [[{ text: ' ' }]] })).toBe('');
  });

  it('reads a queued item and its keyboard rows', () => {
    expect(keyboardRowsOf({ type: 'inline', rows: [[{ text: 'A' }, { text: '' }], [{ text: ' ' }]] })).toEqual([['A']]);
    const view = itemViewOf({
      id: 9,
      status: 'failed',
      scheduled_at_utc: '2026-12-25 15:30:00',
      payload: { text: '', files: 4, reply_to: 12, send_as: 'Оператор' },
      last_error: ' boom ',
    });
    expect(view).toMatchObject({
      id: '9',
      files: 4,
      replyTo: '12',
      lastError: 'boom',
      initialTime: '2026-12-25 15:30:00',
    });
  });

  it('asks differently for a failed item', () => {
    const failed = itemViewOf({ id: 1, status: 'failed', payload: {} });
    expect(confirmationFor('cancel', failed)).toMatchObject({
      title: 'Убрать сообщение с ошибкой?',
      confirmLabel: 'Убрать',
      cancelLabel: 'Оставить',
      tone: 'danger',
    });
    expect(confirmationFor('send', itemViewOf({ id: 1, status: 'scheduled', payload: {} }))).toMatchObject({
      title: 'Отправить сообщение сейчас?',
      confirmLabel: 'Отправить',
      cancelLabel: 'Отмена',
    });
  });
});
