// A chat's title when the chat list does not hold its row (another scope, not loaded yet): the chat's record from
// the Chat API `data` method, asked once per chat while it answers. The request goes straight to the catalogue's
// address: the store's wrapper of `data` also remembers the answer's participants as the open chat's.
import { chatApiUrl } from '../../api/chatApi';
import { normalizeChat } from '../../api/chatRecord';
import { chatApiPost } from '../../api/client';
import { asRecord } from '../../lib/object';
import { scalarText } from '../../lib/values';

const TITLES_KEPT = 200;
const TIMEOUT_MS = 10_000;

const titles = new Map<string, Promise<string>>();

export function fetchChatTitle(sessionKey: string): Promise<string> {
  const known = titles.get(sessionKey);
  if (known) return known;
  const asked = chatApiPost(
    chatApiUrl('data'),
    { session_id: sessionKey },
    { suppressErrorAlert: true, timeout: TIMEOUT_MS },
  )
    .then((answer) => {
      const record = asRecord(asRecord(answer)?.data);
      return record ? scalarText(normalizeChat(record).chatName) : '';
    })
    .catch(() => '')
    .then((title) => {
      // A failure or an empty answer is asked again next time.
      if (!title) titles.delete(sessionKey);
      return title;
    });
  titles.set(sessionKey, asked);
  if (titles.size > TITLES_KEPT) titles.delete(titles.keys().next().value as string);
  return asked;
}

/** Test hook. */
export function resetChatTitlesForTests(): void {
  titles.clear();
}
