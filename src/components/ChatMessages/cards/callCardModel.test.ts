import { callCardAnswerOf, callRecordOf, messageCallOf, type CallRecord } from '../../../api/decoders/callCard';
import { callCardViewOf, durationText, shouldPollCallCard, startTimeText } from './callCardModel';

const call = (fields: Record<string, unknown>): CallRecord => callRecordOf({ id: 9, ...fields })!;

describe('the call a message names', () => {
  test.each([
    [{ call_card: 1, call: { id: 9 } }, 9],
    [{ call_card: '1', call: { id: '12' } }, 12],
    [{ call_card: 0, call: { id: 9 } }, null],
    [{ call_card: 1, call: { id: 0 } }, null],
    [{ call_card: 1, call: { id: 2 ** 53 } }, null],
    [{ call_card: 1, call: { id: 1.5 } }, null],
    [{ call_card: 1 }, null],
  ])('%j → %s', (meta, id) => {
    expect(messageCallOf({ meta })?.id ?? null).toBe(id);
  });

  test('snake-case fallbacks', () => {
    expect(call({ answered_by: 'ai_agent', started_at: '2026-01-05 09:30:00' })).toMatchObject({
      answeredBy: 'ai_agent',
      startedAt: '2026-01-05 09:30:00',
    });
    expect(call({ answeredBy: 'operator', answered_by: 'ai_agent' }).answeredBy).toBe('operator');
  });
});

describe('texts', () => {
  test.each([
    [{ direction: 'in', disposition: 'answered' }, 'Входящий звонок', 'Разговор состоялся'],
    [{ direction: 'OUT', disposition: 'no_answer' }, 'Исходящий звонок', 'Нет ответа'],
    [{ direction: 'local', disposition: 'busy' }, 'Внутренний звонок', 'Занято'],
    [{ direction: 'in', disposition: 'missed', live: true }, 'Входящий звонок', 'Разговор идёт'],
    [{ direction: 'in', disposition: 'transferred' }, 'Входящий звонок', 'Звонок завершён'],
    [{ direction: 'in', disposition: 'voicemail' }, 'Входящий звонок', 'Голосовая почта'],
  ])('%j', (fields, title, status) => {
    const view = callCardViewOf(call(fields), null, 'idle');
    expect([view.title, view.status]).toEqual([title, status]);
  });

  test.each([
    [0, ''],
    [-3, ''],
    [5, '0:05'],
    [65, '1:05'],
    [3725, '62:05'],
  ])('duration %s → "%s"', (seconds, text) => expect(durationText(seconds)).toBe(text));

  test('the start time: a date-time without a zone is UTC', () => {
    const format = new Intl.DateTimeFormat('ru-RU', {
      day: 'numeric',
      month: 'short',
      hour: '2-digit',
      minute: '2-digit',
    });
    expect(startTimeText('2026-01-05 09:30:00')).toBe(format.format(new Date(Date.UTC(2026, 0, 5, 9, 30))));
    expect(startTimeText('2026-01-05T12:30:00+03:00')).toBe(format.format(new Date(Date.UTC(2026, 0, 5, 9, 30))));
    expect(startTimeText('вчера')).toBe('');
  });

  test('number, voice assistant, refinement and recording lines', () => {
    const base = call({ phone: '', answered_by: 'ai_agent', durationSec: 42 });
    expect(callCardViewOf(base, null, 'loading')).toMatchObject({
      phone: 'Номер неизвестен',
      aiAgent: true,
      refinement: null,
      recordingLine: 'Проверяем запись…',
    });
    const answer = callCardAnswerOf({
      success: true,
      data: { call: { id: 9, live: true }, refinement: { state: 'processing' } },
    });
    expect(callCardViewOf(base, answer, 'ready')).toMatchObject({
      live: true,
      status: 'Разговор идёт',
      refinement: { label: 'Улучшаем расшифровку…' },
      recordingLine: 'Записи пока нет',
    });
    const ended = callCardAnswerOf({ call: { id: 9, durationSec: 30 }, recording: { mimeType: 'audio/ogg' } });
    expect(callCardViewOf(base, ended, 'ready')).toMatchObject({
      recordingLine: '',
      recording: { durationHint: 30, downloadName: 'call-9.ogg' },
    });
    expect(callCardViewOf(base, callCardAnswerOf({ call: { id: 9 } }), 'ready').recordingLine).toBe(
      'Запись отсутствует',
    );
    expect(callCardViewOf(base, ended, 'error')).toMatchObject({
      failed: true,
      recordingLine: 'Не удалось загрузить карточку. ',
    });
  });
});

describe('polling', () => {
  const now = Date.UTC(2026, 0, 5, 10, 0);
  const started = (minutesAgo: number) => new Date(now - minutesAgo * 60_000).toISOString();
  test.each([
    ['live', { call: { id: 9, live: true }, refinement: { state: 'refined' } }, true],
    ['refining', { call: { id: 9, started_at: started(600) }, refinement: { state: 'processing' } }, true],
    ['ended just now, not refined', { call: { id: 9, started_at: started(10), durationSec: 60 } }, true],
    ['ended over 15 minutes after its end', { call: { id: 9, started_at: started(17), durationSec: 60 } }, false],
    ['refined', { call: { id: 9, started_at: started(1) }, refinement: { state: 'refined' } }, false],
    ['no start time', { call: { id: 9 } }, false],
  ])('%s', (_name, body, polls) => {
    expect(shouldPollCallCard(callCardAnswerOf(body), call({}), now)).toBe(polls);
  });

  test('a naive start time counts as UTC', () => {
    const body = { call: { id: 9, started_at: '2026-01-05 09:50:00', durationSec: 0 } };
    expect(shouldPollCallCard(callCardAnswerOf(body), call({}), now)).toBe(true);
    expect(shouldPollCallCard(callCardAnswerOf(body), call({}), now + 6 * 60_000)).toBe(false);
  });
});
