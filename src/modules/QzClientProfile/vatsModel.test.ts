import { describe, expect, it } from 'vitest';
import { vatsEventOf, type VatsEvent } from '../../api/decoders/vats';
import {
  callSeconds,
  eventMatches,
  formatCallSeconds,
  mergeVatsEvent,
  vatsStatusText,
  type VatsCallRecord,
} from './vatsModel';

const LINE = 'line-1';
const event = (type: string, call: Record<string, unknown>, account = LINE): VatsEvent =>
  vatsEventOf({ type: 'vats_event', message: { channel_account_uuid: account, type, call } }) as VatsEvent;

const play = (...events: VatsEvent[]) =>
  events.reduce<VatsCallRecord | null>((record, next) => mergeVatsEvent(record, next), null) as VatsCallRecord;

describe('phone-line events', () => {
  it.each([
    ['another line', event('ACCEPTED', { callid: 'c1' }, 'line-2'), { callid: null, phone: '' }, false],
    ['no callid', event('ACCEPTED', {}), { callid: null, phone: '' }, false],
    ['another call in a call', event('ACCEPTED', { callid: 'c2' }), { callid: 'c1', phone: '' }, false],
    ['the call in a call', event('ACCEPTED', { callid: 'c1' }), { callid: 'c1', phone: '' }, true],
    [
      'the phone before a call',
      event('OUTGOING', { callid: 'c9', phone: '+7 (912) 345-67-89' }),
      { callid: null, phone: '+79123456789' },
      true,
    ],
    [
      'another phone before a call',
      event('OUTGOING', { callid: 'c9', phone: '+7999' }),
      { callid: null, phone: '+79123456789' },
      false,
    ],
    ['no phone before a call', event('OUTGOING', { callid: 'c9' }), { callid: null, phone: '+79123456789' }, true],
  ])('%s: matches is %s', (_name, item, context, expected) =>
    expect(eventMatches(item, { channelAccountUuid: LINE, ...context })).toBe(expected),
  );

  it('HISTORY with 75 seconds after COMPLETED keeps the status and gives 01:15', () => {
    const record = play(
      event('COMPLETED', { callid: 'c1' }),
      event('HISTORY', { callid: 'c1', duration: 75, status: 'Success' }),
    );
    expect(vatsStatusText(record.status)).toBe('Звонок завершён');
    expect(formatCallSeconds(callSeconds(record, Date.now() - 999_000, Date.now()))).toBe('01:15');
    expect(record.historyStatus).toBe('Success');
  });

  it('CONTACT first names the status until ACCEPTED replaces it; a new callid starts a new record', () => {
    expect(vatsStatusText(play(event('CONTACT', { callid: 'c1' })).status)).toBe('Контакт определён');
    const accepted = play(event('CONTACT', { callid: 'c1' }), event('ACCEPTED', { callid: 'c1', ext: '101' }));
    expect(vatsStatusText(accepted.status)).toBe('Соединение установлено');
    const other = mergeVatsEvent(accepted, event('HISTORY', { callid: 'c2' }));
    expect([other.status, other.call.ext]).toEqual(['HISTORY', undefined]);
  });

  it('counts from the start while the call runs, and shows unknown statuses as they are', () => {
    const record = play(event('ACCEPTED', { callid: 'c1', start: '20260304T101112Z' }));
    expect(callSeconds(record, null, Date.UTC(2026, 2, 4, 10, 12, 42))).toBe(90);
    expect([vatsStatusText('BUSY'), vatsStatusText('')]).toEqual(['BUSY', '—']);
  });
});
