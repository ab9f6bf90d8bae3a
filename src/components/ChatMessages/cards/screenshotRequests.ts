// Page-snapshot request cards: the request state asked once per chat and page life, and which mounted card is the
// chat's current request (its newest).
import { screenshotRequestState } from '../../../api/chatApi';
import { Emitter } from '../../../lib/emitter';

const asked = new Set<string>();

/** Asks the chat's request state the first time a card of the chat shows; later calls do nothing. */
export function askRequestStateOnce(
  chatId: string,
  store: (state: { pending: boolean; requestedBy: number }) => void,
): void {
  if (!chatId || asked.has(chatId)) return;
  asked.add(chatId);
  void screenshotRequestState({ session_id: chatId }).then(store);
}

const cards = new Map<string, Set<number>>();
const changes = new Emitter<{ change: [] }>();

/** Registers a mounted request card; answers the function that removes it. */
export function registerRequestCard(chatId: string, messageId: number): () => void {
  let set = cards.get(chatId);
  if (!set) cards.set(chatId, (set = new Set()));
  set.add(messageId);
  changes.emit('change');
  return () => {
    const current = cards.get(chatId);
    current?.delete(messageId);
    if (current && current.size === 0) cards.delete(chatId);
    changes.emit('change');
  };
}

/** The newest mounted request card of the chat (by message id), or 0. */
export function currentRequestCard(chatId: string): number {
  let newest = 0;
  for (const id of cards.get(chatId) ?? []) if (id > newest) newest = id;
  return newest;
}

export function subscribeRequestCards(listener: () => void): () => void {
  return changes.on('change', listener);
}

/** Forgets what was asked (tests). */
export function resetRequestCards(): void {
  asked.clear();
  cards.clear();
}
