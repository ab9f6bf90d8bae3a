import { callCardAnswerOf, callRecordOf, type CallCardAnswer } from '../../../api/decoders/callCard';
import { CallCardLoader, type CallCardSnapshot } from './callCardLoader';

const CALL = callRecordOf({ id: 9, started_at: '2026-01-05 09:00:00' })!;

function world(
  answers: (id: number) => CallCardAnswer | Error = () => callCardAnswerOf({ call: { id: 9, live: true } }),
) {
  const asked: number[] = [];
  let visible = true;
  const pending: Array<() => void> = [];
  let holding = false;
  const snapshots: CallCardSnapshot[] = [];
  const loader = new CallCardLoader(
    () => CALL,
    {
      fetchCard: (id) => {
        asked.push(id);
        const answer = answers(asked.length);
        const settle = () => (answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer));
        if (!holding) return settle();
        return new Promise<CallCardAnswer>((resolve, reject) =>
          pending.push(() => void settle().then(resolve, reject)),
        );
      },
      documentVisible: () => visible,
      now: () => Date.UTC(2026, 0, 5, 9, 5),
    },
    (snapshot) => snapshots.push(snapshot),
  );
  return {
    loader,
    asked,
    snapshots,
    hide: (hidden: boolean) => (visible = !hidden),
    hold: (on: boolean) => (holding = on),
    release: async () => {
      pending.splice(0).forEach((go) => go());
      await vi.advanceTimersByTimeAsync(0);
    },
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test('asks only in view; polls every 15 s while live; leaving stops it and coming back asks at once', async () => {
  const w = world();
  await vi.advanceTimersByTimeAsync(60_000);
  expect(w.asked).toHaveLength(0);
  w.loader.setInView(true);
  await vi.advanceTimersByTimeAsync(0);
  expect(w.asked).toHaveLength(1);
  expect(w.loader.snapshot.status).toBe('ready');
  await vi.advanceTimersByTimeAsync(15_000);
  await vi.advanceTimersByTimeAsync(15_000);
  expect(w.asked).toHaveLength(3);
  w.loader.setInView(false);
  await vi.advanceTimersByTimeAsync(120_000);
  expect(w.asked).toHaveLength(3);
  w.loader.setInView(true);
  await vi.advanceTimersByTimeAsync(0);
  expect(w.asked).toHaveLength(4);
});

test('a finished call is asked once; a hidden document waits; focus asks again', async () => {
  const w = world(() => callCardAnswerOf({ call: { id: 9 }, refinement: { state: 'refined' } }));
  w.hide(true);
  w.loader.setInView(true);
  await vi.advanceTimersByTimeAsync(0);
  expect(w.asked).toHaveLength(0);
  w.hide(false);
  w.loader.reload();
  await vi.advanceTimersByTimeAsync(60_000);
  expect(w.asked).toHaveLength(1);
  w.loader.setInView(false);
  w.loader.setInView(true);
  await vi.advanceTimersByTimeAsync(0);
  expect(w.asked).toHaveLength(1);
  w.loader.reload();
  await vi.advanceTimersByTimeAsync(0);
  expect(w.asked).toHaveLength(2);
});

test('an answer about another call is an error, and polling stops until a retry', async () => {
  const w = world((n) => callCardAnswerOf({ call: { id: n === 1 ? 10 : 9, live: true } }));
  w.loader.setInView(true);
  await vi.advanceTimersByTimeAsync(30_000);
  expect(w.asked).toHaveLength(1);
  expect(w.loader.snapshot.status).toBe('error');
  w.loader.reload();
  await vi.advanceTimersByTimeAsync(0);
  expect(w.loader.snapshot.status).toBe('ready');
});

test('transcript edits reload after 250 ms, once for a burst, queued behind a running request', async () => {
  const w = world(() => callCardAnswerOf({ call: { id: 9 }, refinement: { state: 'refined' } }));
  w.loader.setInView(true);
  await vi.advanceTimersByTimeAsync(0);
  w.loader.transcriptEdited();
  w.loader.transcriptEdited();
  await vi.advanceTimersByTimeAsync(249);
  expect(w.asked).toHaveLength(1);
  await vi.advanceTimersByTimeAsync(1);
  expect(w.asked).toHaveLength(2);

  w.hold(true);
  w.loader.reload();
  expect(w.asked).toHaveLength(3);
  w.loader.transcriptEdited();
  await vi.advanceTimersByTimeAsync(300);
  expect(w.asked).toHaveLength(3);
  w.hold(false);
  await w.release();
  expect(w.asked).toHaveLength(4);
});

test('after dispose nothing is asked or reported', async () => {
  const w = world();
  w.loader.setInView(true);
  await vi.advanceTimersByTimeAsync(0);
  const reported = w.snapshots.length;
  w.loader.dispose();
  w.loader.transcriptEdited();
  await vi.advanceTimersByTimeAsync(60_000);
  expect([w.asked.length, w.snapshots.length]).toEqual([1, reported]);
});
