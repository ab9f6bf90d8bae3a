vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = { apiBaseUrl: 'https://chat.example.test', locationOrigin: 'https://chat.example.test' };
});

import { pinnedMessageOf } from '../../../api/decoders/pinnedMessages';
import { publishPins, resetPublishedPinsForTests } from '../../PinnedMessages/pinsRegistry';
import { emptyPinsState } from '../../PinnedMessages/pinsModel';
import { menuLinkOf, pinFrameOf, pinLookupOf } from './menuActions';

const CHAT = 'SESSION-M';

afterEach(() => resetPublishedPinsForTests());

describe('links the menu opens', () => {
  it.each([
    ['https://example.org/a?b=1', 'https://example.org/a?b=1'],
    ['mailto:a@example.org', 'mailto:a@example.org'],
    ['/files/report', 'https://chat.example.test/files/report'],
    ['javascript:alert(1)', null],
    [' JaVaScRiPt:alert(1)', null],
    ['java\tscript:alert(1)', null],
    ['data:text/html,<b>x</b>', null],
    ['//evil.example/x', null],
    ['relative/page', null],
    ['#', null],
    [undefined, null],
  ])('%j opens as %j', (href, expected) => {
    expect(menuLinkOf(href)).toBe(expected);
  });
});

describe('whether a message is pinned', () => {
  const message = { id: 4, chat_message_id: 4, is_pinned: true, pin: { pin_id: 40 } };

  it('before the bar loaded, the message record decides', () => {
    expect(pinLookupOf(message, CHAT)).toEqual({ pinned: true, pinId: 40 });
    expect(pinLookupOf({ id: 4 }, CHAT)).toEqual({ pinned: false, pinId: 0 });
  });

  it("once the bar's pins loaded, a message missing from them is not pinned", () => {
    publishPins({ ...emptyPinsState(CHAT, 'success') });
    expect(pinLookupOf(message, CHAT).pinned).toBe(false);
    const pin = pinnedMessageOf({ pin_id: 41, message_id: 4 }, CHAT)!;
    publishPins({ ...emptyPinsState(CHAT, 'success'), items: [pin], current: pin, count: 1 });
    expect(pinLookupOf({ id: 4 }, CHAT)).toEqual({ pinned: true, pinId: 41 });
  });
});

it("the local pin frame carries the answer's pin over the fallback", () => {
  const frame = pinFrameOf(
    { success: true, data: { pin: { pin_id: 77, order_no: 1 }, count: 1 } },
    true,
    CHAT,
    { id: 4, chat_message_id: 14 },
    0,
  );
  expect(frame).toEqual({
    type: 'chat_message_pinned',
    local_projection: true,
    message: {
      pin: { pin_id: 77, order_no: 1, session_id: CHAT, session_key: CHAT, message_id: 4, chat_message_id: 14 },
      count: 1,
      type: 'chat_message_pinned',
      session_id: CHAT,
      session_key: CHAT,
    },
  });
});
