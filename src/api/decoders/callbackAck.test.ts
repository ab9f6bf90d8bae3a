import { ackLinkTextOf, callbackAckFieldsOf } from './callbackAck';

describe('callback acknowledgement frames', () => {
  // `show_alert` (or `showAlert`) when present, else `alert`; a present false does not fall through.
  it.each<[string, Record<string, unknown>, boolean]>([
    ['show_alert', { show_alert: 1, alert: false }, true],
    ['showAlert', { showAlert: '1' }, true],
    ['a false show_alert stops there', { show_alert: false, alert: true }, false],
    ['a null show_alert falls through', { show_alert: null, alert: true }, true],
    ['alert', { alert: 1 }, true],
    ['a flag of isTruthyFlag only', { alert: 'yes' }, false],
  ])('alert flag: %s', (_name, record, expected) => {
    expect(callbackAckFieldsOf({ message: record }).showAlert).toBe(expected);
  });

  it('its record first, snake before camel, blanks falling through; the frame when there is no record', () => {
    const fields = callbackAckFieldsOf(
      {
        message: {
          callback_id: ' ',
          callbackId: 'c',
          callback_query_id: 'q',
          notification: 'n',
          openUrl: 'https://x',
          ackKind: 'Toast',
          id: 9,
          session_key: 'K',
          originMessageId: '4',
        },
        timestamp: 1_700_000_000,
      },
      5,
    );
    expect(fields).toEqual({
      callbackId: 'c',
      queryId: 'q',
      createdAt: 1_700_000_000_000,
      text: 'n',
      link: 'https://x',
      showAlert: false,
      kind: 'Toast',
      ackId: '9',
      sessionId: 'K',
      inlineMessageId: '',
      clientInstanceId: '',
      originMessageId: 4,
    });
    expect(callbackAckFieldsOf({ message: 'x', text: 't' }, 5)).toMatchObject({ text: 't', createdAt: 5 });
    expect(ackLinkTextOf({ url: ' u ' })).toBe('u');
  });
});
