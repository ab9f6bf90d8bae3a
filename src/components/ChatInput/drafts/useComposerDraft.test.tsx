import { act, renderHook } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { useRuntime } from '../../../test/apiWorld';
import { createAppStore } from '../../../store';
import { readDraft, saveDraft } from './draftStore';
import { DRAFT_SAVE_DELAY_MS, HYDRATE_GUARD_MS, useComposerDraft } from './useComposerDraft';

const NS = 'profile.p1';
const CHAT = 'SESSION-a';
const noop = () => undefined;

beforeEach(() => {
  vi.useFakeTimers({ now: 1_765_000_000_000 });
  localStorage.clear();
  useRuntime({ storageNamespace: NS });
  localStorage.setItem(`dezavu.profile.${NS}.qz_me_person_id`, '7');
});

afterEach(() => {
  vi.useRealTimers();
});

// The composer's text in state, everything else fixed.
function mountComposer() {
  const store = createAppStore();
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  return renderHook(
    () => {
      const [text, setText] = useState('');
      useComposerDraft({
        sessionId: CHAT,
        text,
        article: null,
        articleSendId: null,
        gid: 0,
        files: [],
        replyMessage: null,
        draftKeyboard: null,
        selectedSendAsId: 'operator',
        visibleOperatorSignature: false,
        isEditing: false,
        setText,
        setArticle: noop,
        setArticleSendId: noop,
        setGid: noop,
        setFiles: noop,
        setReplyMessageFromDraft: noop,
        setDraftKeyboard: noop,
        setSelectedSendAsId: noop,
        setVisibleOperatorSignature: noop,
        defaultSendAsId: 'operator',
        sendAsOptions: [],
        closeEphemeralUi: noop,
      });
      return { text, setText };
    },
    { wrapper },
  );
}

it('a restored draft is not written back', () => {
  saveDraft({ sessionId: CHAT, text: 'stored', selectedSendAsId: 'operator' });
  const savedAt = readDraft(CHAT)?.updatedAt;
  const { result } = mountComposer();
  expect(result.current.text).toBe('stored');
  act(() => {
    vi.advanceTimersByTime(5_000);
  });
  expect(readDraft(CHAT)?.updatedAt).toBe(savedAt);
});

it('what is typed right after the restore, within its guard, is still saved', () => {
  const { result } = mountComposer();
  act(() => {
    vi.advanceTimersByTime(HYDRATE_GUARD_MS / 2);
  });
  act(() => result.current.setText('typed at once'));
  act(() => {
    vi.advanceTimersByTime(DRAFT_SAVE_DELAY_MS + HYDRATE_GUARD_MS);
  });
  expect(readDraft(CHAT)?.text).toBe('typed at once');
});
