import { describe, expect, it } from 'vitest';
import { autoOpenAction, featuredEntryRequest, readFeaturedEntries, type AutoOpenInput } from './featuredModel';

const entry = (raw: Record<string, unknown>) => readFeaturedEntries([raw])[0];

describe('featuredEntryRequest', () => {
  it.each([
    [
      { type: 'bot', target: { bot_code: '@help' } },
      { session_id: '@help', target_type: 'bot', target_code: 'help' },
    ],
    [
      { type: 'person', target: { person_code: '@OBJECT:PERSON:abc' } },
      { target_type: 'person', target_code: 'abc' },
    ],
    [{ type: 'person', target: { person_code: '12345', session_key: 'SESSION-1' } }, { session_id: 'SESSION-1' }],
    [{ type: 'group', target: { identity_id: 5 } }, { user_id: '5' }],
    [{ type: 'group', target: { session_id: 'null' } }, null],
  ])('%j', (raw, request) => {
    const made = featuredEntryRequest(entry(raw));
    if (request === null) expect(made).toBeNull();
    else expect(made).toMatchObject(request);
  });
});

const base: AutoOpenInput = {
  blocked: false,
  activeChatId: '',
  decision: null,
  entries: [],
  startedChatsReady: true,
  startedChatKeys: [],
  onceSet: () => false,
};

describe('autoOpenAction', () => {
  const support = entry({ id: 's1', type: 'bot', target: { bot_code: 'help' } });
  it('a start route blocks every opening', () => {
    expect(
      autoOpenAction({
        ...base,
        blocked: true,
        decision: { surface: 'conversation', open: { kind: 'session', session_id: 'S' } },
      }),
    ).toEqual({ kind: 'none' });
  });
  it('a featured decision whose once-flag is set opens nothing and tries no fallback', () => {
    const decision = { surface: 'conversation', open: { kind: 'featured', featured_id: 's1', auto_open_once: true } };
    expect(autoOpenAction({ ...base, decision, entries: [support], onceSet: () => true })).toEqual({ kind: 'none' });
    expect(autoOpenAction({ ...base, decision, entries: [support] })).toMatchObject({ kind: 'entry', setOnce: true });
  });
  it('one conversation and no entries opens it; two open nothing; no decision waits for the list', () => {
    expect(autoOpenAction({ ...base, startedChatKeys: ['S1'] })).toEqual({ kind: 'chat', sessionKey: 'S1' });
    expect(autoOpenAction({ ...base, startedChatKeys: ['S1', 'S2'] })).toEqual({ kind: 'none' });
    expect(autoOpenAction({ ...base, startedChatsReady: false })).toEqual({ kind: 'wait' });
    expect(autoOpenAction({ ...base, entries: [support] })).toMatchObject({ kind: 'entry', delayMs: 0 });
  });
});
