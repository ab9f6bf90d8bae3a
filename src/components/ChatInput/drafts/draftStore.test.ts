import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRuntime } from '../../../test/apiWorld';
import { getChatRuntime } from '../../../platform/runtime/chatRuntime';
import {
  DRAFTS_CHANGED_EVENT,
  draftIndexKey,
  draftStorageKey,
  draftUserKey,
  onDraftQuotaExceeded,
  readDraft,
  readDraftIndex,
  removeDraft,
  resetDraftQuotaNoticeForTests,
  saveDraft,
} from './draftStore';

const NS = 'profile.p1';

beforeEach(() => {
  localStorage.clear();
  useRuntime({ storageNamespace: NS });
  localStorage.setItem(`dezavu.profile.${NS}.qz_me_person_id`, '7');
});

afterEach(() => {
  vi.restoreAllMocks();
  onDraftQuotaExceeded(null);
  resetDraftQuotaNoticeForTests();
});

describe('keys', () => {
  it('live in the profile namespace, per person, with encoded parts', () => {
    expect(draftStorageKey(' chat/1 ')).toBe(`dezavu.profile.${NS}.dezavu.composerDraft.v1.person%3A7.chat%2F1`);
    expect(draftIndexKey()).toBe(`dezavu.profile.${NS}.dezavu.composerDraftIndex.v1.person%3A7`);
  });

  it('give two people of one profile separate drafts', () => {
    saveDraft({ sessionId: 'S1', text: 'от седьмого' });
    localStorage.setItem(`dezavu.profile.${NS}.qz_me_person_id`, '8');
    expect(readDraft('S1')).toBeNull();
    expect(readDraftIndex()).toEqual({});
    localStorage.setItem(`dezavu.profile.${NS}.qz_me_person_id`, '7');
    expect(readDraft('S1')?.text).toBe('от седьмого');
  });

  it('fall back to a hash of the session token, then the namespace', () => {
    localStorage.clear();
    const token = 'SESStoken0000000000000042';
    useRuntime({ storageNamespace: NS, sessionToken: token });
    let hash = 5381;
    for (const unit of token) hash = (Math.imul(hash, 33) + unit.charCodeAt(0)) >>> 0;
    expect(draftUserKey()).toBe(`session:${hash.toString(36)}`);
    useRuntime({ storageNamespace: NS, sessionToken: undefined });
    if (!getChatRuntime().sessionToken) expect(draftUserKey()).toBe(`anonymous:${NS}`);
  });
});

describe('records and index', () => {
  it.each([
    ['text of 300 characters', { text: 'ж'.repeat(300) }, `${'ж'.repeat(119)}…`],
    ['collapsed whitespace', { text: '  a \n\n b  ' }, 'a b'],
    ['reply only', { replyMessage: { id: 5, text: ' hi ', userName: 'Анна' } }, 'Ответ на сообщение'],
    ['several files', { files: [{ type: 'img' }, { type: 'doc' }, null] }, '2 вложений'],
    ['one file group', { gid: 12 }, 'Вложение'],
    ['keyboard', { keyboard: { type: 'inline', rows: [[{ text: ' ' }, { text: 'Да' }]] } }, 'Кнопки'],
  ])('previews %s', (_name, state, preview) => {
    const entry = saveDraft({ sessionId: 'S1', ...state });
    expect(entry?.preview).toBe(preview);
    expect(readDraftIndex().S1?.preview).toBe(preview);
  });

  it('stores a reply and rebuilds it', () => {
    saveDraft({ sessionId: 'S1', replyMessage: { id: 5, chat_message_id: 50, text: ' hi ', files: [null] } });
    expect(readDraft('S1')?.replyTo).toEqual({ id: 5, chat_message_id: 50, text: 'hi', date: '', files: [] });
    expect(readDraftIndex().S1).toMatchObject({ hasReply: true, hasText: false });
  });

  it('drops what is not meaningful: blank keyboards, blank text', () => {
    saveDraft({ sessionId: 'S1', text: 'x' });
    expect(saveDraft({ sessionId: 'S1', text: '  ', keyboard: { type: 'inline', rows: [[{ text: ' ' }]] } })).toBe(
      null,
    );
    expect(readDraft('S1')).toBeNull();
    expect(readDraftIndex()).toEqual({});
  });

  it('reads other versions and broken records as nothing', () => {
    localStorage.setItem(draftStorageKey('S1'), JSON.stringify({ version: 2, sessionId: 'S1', text: 'x' }));
    expect(readDraft('S1')).toBeNull();
    localStorage.setItem(draftStorageKey('S1'), '{broken');
    expect(readDraft('S1')).toBeNull();
  });

  it('keeps only index entries with a session and a flag', () => {
    localStorage.setItem(
      draftIndexKey(),
      JSON.stringify({
        a: { sessionId: 'a', hasText: true },
        b: { sessionId: 'b' },
        c: { hasText: true },
      }),
    );
    expect(readDraftIndex()).toEqual({
      a: {
        sessionId: 'a',
        preview: 'Черновик',
        hasText: true,
        hasFiles: false,
        hasReply: false,
        hasKeyboard: false,
        updatedAt: 0,
      },
    });
  });

  it('reads a stored index naming __proto__ or constructor as a prototype-less map without them', () => {
    localStorage.setItem(
      draftIndexKey(),
      '{"__proto__":{"sessionId":"x","hasText":true},"constructor":{"sessionId":"y","hasText":true},' +
        '"a":{"sessionId":"a","hasText":true}}',
    );
    const index = readDraftIndex();
    expect([Object.getPrototypeOf(index), Object.keys(index)]).toEqual([null, ['a']]);
    expect(({} as Record<string, unknown>).sessionId).toBeUndefined();
  });

  it('announces every change with the whole index', () => {
    const seen: unknown[] = [];
    const listener = (event: Event) => seen.push((event as CustomEvent<{ index: unknown }>).detail.index);
    window.addEventListener(DRAFTS_CHANGED_EVENT, listener);
    saveDraft({ sessionId: 'S1', text: 'a' });
    removeDraft('S1');
    removeDraft('S1');
    window.removeEventListener(DRAFTS_CHANGED_EVENT, listener);
    expect(seen).toHaveLength(2);
    expect(seen[1]).toEqual({});
  });
});

describe('a full storage', () => {
  it('is reported once, answers nothing and leaves the index alone', () => {
    saveDraft({ sessionId: 'S0', text: 'kept' });
    const notices = vi.fn();
    onDraftQuotaExceeded(notices);
    const full = new DOMException('full', 'QuotaExceededError');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw full;
    });
    expect(saveDraft({ sessionId: 'S1', text: 'one' })).toBeNull();
    expect(saveDraft({ sessionId: 'S2', text: 'two' })).toBeNull();
    expect(notices).toHaveBeenCalledTimes(1);
    vi.restoreAllMocks();
    expect(Object.keys(readDraftIndex())).toEqual(['S0']);
  });

  it('other refusals stay silent', () => {
    const notices = vi.fn();
    onDraftQuotaExceeded(notices);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(saveDraft({ sessionId: 'S1', text: 'one' })).toBeNull();
    expect(notices).not.toHaveBeenCalled();
  });
});
