import { resetPersonForTests, setMyPersonId } from '../api/person';
import { useRuntime } from '../test/apiWorld';
import {
  dropMessageSnapshot,
  loadMessageSnapshot,
  prefetchMessageSnapshot,
  purgeMessageSnapshots,
  saveMessageSnapshot,
} from './messageCache';

const CHAT = 'SESSION-CACHE';
const messages = (count: number) => Array.from({ length: count }, (_, i) => ({ id: i + 1, text: `m${i + 1}` }));

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
  useRuntime({ storageNamespace: 'profile.cache-test' });
  resetPersonForTests();
  setMyPersonId(7);
  await purgeMessageSnapshots();
});
afterEach(() => vi.useRealTimers());

it('a 150-message snapshot keeps the last 100, says more exist and drops the older-page cursor', async () => {
  await saveMessageSnapshot({ sessionId: CHAT, messages: messages(150), beforeCursor: 'c1', realtimeCursor: 42 });
  const snapshot = await loadMessageSnapshot(CHAT);
  expect(snapshot?.messages).toHaveLength(100);
  expect(snapshot).toMatchObject({ hasMore: true, beforeCursor: null, realtimeCursor: 42, personId: 7, version: 2 });
  expect((snapshot?.messages[0] as { id: number }).id).toBe(51);
});

it.each([
  ['336 hours old', 336, 7, true],
  ['337 hours old', 337, 7, false],
  ['of another person', 1, 8, false],
])('a snapshot %s is loaded: %s', async (_name, hours, reader, loaded) => {
  await saveMessageSnapshot({ sessionId: CHAT, messages: messages(3) });
  vi.setSystemTime(Date.now() + hours * 3_600_000);
  setMyPersonId(reader);
  expect((await loadMessageSnapshot(CHAT)) !== null).toBe(loaded);
});

it('sign-out purges every snapshot; only the 100 most recently saved chats are kept', async () => {
  for (let i = 0; i < 102; i += 1) {
    vi.setSystemTime(Date.now() + 1000);
    await saveMessageSnapshot({ sessionId: `SESSION-${i}`, messages: messages(1) });
  }
  expect(await loadMessageSnapshot('SESSION-0')).toBeNull();
  expect(await loadMessageSnapshot('SESSION-1')).toBeNull();
  expect(await loadMessageSnapshot('SESSION-2')).not.toBeNull();
  await purgeMessageSnapshots();
  expect(await loadMessageSnapshot('SESSION-101')).toBeNull();
});

it.each([
  ['nothing else happens', async () => undefined, 3],
  ['a newer snapshot is saved', () => saveMessageSnapshot({ sessionId: CHAT, messages: messages(5) }), 5],
  ['the snapshot is dropped', () => dropMessageSnapshot(CHAT), null],
  ['every snapshot is purged', () => purgeMessageSnapshots(), null],
  ['another chat is read early', async () => prefetchMessageSnapshot('SESSION-OTHER'), 3],
])('a snapshot read early is the one loaded only while no write came since: %s', async (_name, meanwhile, count) => {
  await saveMessageSnapshot({ sessionId: CHAT, messages: messages(3) });
  prefetchMessageSnapshot(CHAT);
  await meanwhile();
  expect((await loadMessageSnapshot(CHAT))?.messages.length ?? null).toBe(count);
});
