import { idbKvGet, idbKvPut } from '../../../platform/storage/cacheDatabase';
import { snapshotKey, type ChatScope } from './chatRows';
import {
  dropListSnapshots,
  hasStartSnapshot,
  loadStartSnapshot,
  startSnapshotScope,
  takeStartRows,
} from './startSnapshot';

const NOW = 1_750_000_000_000;
const ME = 7;

const snapshot = (scope: ChatScope, savedAt: number, personId: number | null = ME, id = `S-${scope}`) => ({
  version: 1,
  savedAt,
  personId,
  scope,
  items: [{ id, session_id: id }],
});

async function store(namespace: string, ...snapshots: Array<ReturnType<typeof snapshot>>) {
  for (const value of snapshots) await idbKvPut(namespace, snapshotKey(value.scope), value);
}

it.each([
  ['the newest of the start scopes', [snapshot('all', NOW - 5000), snapshot('chats', NOW - 1000)], ME, 'chats'],
  ['another person’s list is not shown', [snapshot('chats', NOW - 1000, 8)], ME, null],
  ['an unknown person gets no list', [snapshot('chats', NOW - 1000)], null, null],
  ['a list without its owner is not shown', [snapshot('all', NOW - 1000, null)], ME, null],
  ['the groups view does not start a list', [snapshot('groups', NOW - 1000)], ME, null],
  ['a list older than two weeks is not shown', [snapshot('all', NOW - 15 * 86_400_000)], ME, null],
] as const)('start snapshot: %s', async (_, stored, personId, scope) => {
  const namespace = `profile.case-${Math.random()}`;
  await store(namespace, ...stored);
  const found = await loadStartSnapshot(namespace, personId, NOW);
  expect(found?.scope ?? null).toBe(scope);
  expect(hasStartSnapshot()).toBe(scope !== null);
  expect(startSnapshotScope()).toBe(scope);
});

it('another profile’s namespace holds its own lists only', async () => {
  await store('profile.one', snapshot('all', NOW - 1000));
  expect(await loadStartSnapshot('profile.two', ME, NOW)).toBeNull();
  expect(await loadStartSnapshot(null, ME, NOW)).toBeNull();
});

it('the rows go to the first list of the snapshot’s scope only, once', async () => {
  await store('profile.take', snapshot('chats', NOW - 1000));
  await loadStartSnapshot('profile.take', ME, NOW);
  expect(takeStartRows('all')).toBeNull();
  expect(takeStartRows('chats')?.map((row) => row.id)).toEqual(['S-chats']);
  expect(takeStartRows('chats')).toBeNull();
});

it('dropping deletes every list snapshot of the profile and forgets the held one', async () => {
  await store('profile.drop', snapshot('chats', NOW - 1000), snapshot('all', NOW - 1000), snapshot('groups', NOW));
  await store('profile.kept', snapshot('all', NOW - 1000));
  await loadStartSnapshot('profile.drop', ME, NOW);
  await dropListSnapshots('profile.drop');
  expect(hasStartSnapshot()).toBe(false);
  for (const scope of ['chats', 'all', 'groups'] as const) {
    expect(await idbKvGet('profile.drop', snapshotKey(scope))).toBeNull();
  }
  expect(await idbKvGet('profile.kept', snapshotKey('all'))).not.toBeNull();
});
