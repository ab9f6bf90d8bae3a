import { listPatchOf } from '../../ChatInput/state/sendRoad';
import { rowKey, upsertChatRow, type ChatRow, type ListContext } from './chatRows';
import { PendingRowPatches, rowOfPatchEvent } from './rowPatches';

const CONTEXT: ListContext = { scope: 'all', filtered: false, queryApplied: true, unreadOnly: false, personId: 1 };
const at = (minute: number) => `2026-03-01T10:${String(minute).padStart(2, '0')}:00.000Z`;
const chat = (id: string, minute: number) => ({
  id,
  session_id: id,
  type: 'private',
  last_message_at: at(minute),
  lastMessage: { id: minute, chat_message_id: minute, text: `в ${minute}`, date: at(minute) },
});
/** Three rows as the list holds them (normalised by its upsert), newest first. */
const list = () =>
  [chat('SESSION-A', 30), chat('SESSION-B', 20), chat('SESSION-C', 10)].reduce<ChatRow[]>(
    (rows, record) => upsertChatRow(rows, record, CONTEXT),
    [],
  );

/** The pending patch a send of `text` to `session` emits, applied as the list applies it. */
function sendPatch(patches: PendingRowPatches, rows: ChatRow[], session: string, clientId: string) {
  const detail = listPatchOf({ session_id: session, text: 'ответ' }, clientId, [], new Date(at(40)));
  const raw = rowOfPatchEvent(detail)!;
  return patches.patched(rows, raw, (current) => upsertChatRow(current, raw, CONTEXT));
}

describe('the pending row patch of a send', () => {
  it.each([
    {
      name: 'a refused send takes the row back to its place and its last message',
      later: null,
      reverted: ['SESSION-A', 'SESSION-B', 'SESSION-C'],
      preview: 'в 10',
    },
    {
      name: 'a message that reached the row since stays',
      later: { id: 90, chat_message_id: 90, text: 'новое', date: at(45) },
      reverted: null,
      preview: 'новое',
    },
  ])('$name', ({ later, reverted, preview }) => {
    const patches = new PendingRowPatches();
    let rows = sendPatch(patches, list(), 'SESSION-C', 'c-1');
    expect(rows.map(rowKey)).toEqual(['SESSION-C', 'SESSION-A', 'SESSION-B']);
    if (later) rows = upsertChatRow(rows, { id: 'SESSION-C', lastMessage: later, last_message_at: at(45) }, CONTEXT);
    const back = patches.reverted(rows, { session_id: 'SESSION-C', client_message_id: 'c-1' });
    expect(back?.map(rowKey) ?? null).toEqual(reverted);
    const row = (back ?? rows).find((candidate) => rowKey(candidate) === 'SESSION-C');
    expect((row?.lastMessage as { text?: string }).text).toBe(preview);
    // Taken back once: a second revert of the same send changes nothing.
    expect(patches.reverted(back ?? rows, { client_message_id: 'c-1' })).toBeNull();
  });

  it.each([
    ['an unknown send', 'c-unknown'],
    ['a patch that was not pending', 'c-2'],
  ])('%s has nothing to take back', (_name, clientId) => {
    const patches = new PendingRowPatches();
    const raw = rowOfPatchEvent({
      session: { id: 'SESSION-B', lastMessage: { client_message_id: 'c-2', text: 'x' } },
    })!;
    const rows = patches.patched(list(), raw, (current) => upsertChatRow(current, raw, CONTEXT));
    expect(patches.reverted(rows, { client_message_id: clientId })).toBeNull();
  });

  it('a row the patch added goes again', () => {
    const patches = new PendingRowPatches();
    const rows = sendPatch(patches, list(), 'SESSION-D', 'c-3');
    expect(rows.map(rowKey)).toContain('SESSION-D');
    expect(patches.reverted(rows, { client_message_id: 'c-3' })?.map(rowKey)).toEqual([
      'SESSION-A',
      'SESSION-B',
      'SESSION-C',
    ]);
  });
});
