import { ReconnectWatch } from './reconnectWatch';

// Each case: whether the socket was open when the list started, the frames in order, and which of them (by
// position) count as a reopen after a drop.
const cases: Array<[string, boolean, string[], number[]]> = [
  ['the first open of the page', false, ['ws_open'], []],
  ['a failed first attempt, then the first open', false, ['ws_error', 'ws_error', 'ws_open'], []],
  ['open, drop, open again', false, ['ws_open', 'ws_close', 'ws_open'], [2]],
  ['a drop with errors while retrying counts once', false, ['ws_open', 'ws_close', 'ws_error', 'ws_open'], [3]],
  ['open at start, then a drop', true, ['ws_close', 'ws_open'], [1]],
  ['a repeated open without a drop', true, ['ws_open', 'ws_open'], []],
  ['two outages, two reopens', true, ['ws_error', 'ws_open', 'chat_new', 'ws_close', 'ws_open'], [1, 4]],
  ['other frames are no socket change', true, ['chat_new', 'chat_typing', 'ws_open'], []],
];

it.each(cases)('%s', (_name, connected, types, expected) => {
  const watch = new ReconnectWatch(connected);
  const reopens = types.flatMap((type, index) => (watch.reopened({ type }) ? [index] : []));
  expect(reopens).toEqual(expected);
});
