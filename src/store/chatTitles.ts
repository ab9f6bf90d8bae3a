// Chat titles by session key for readers outside the chat list (desktop notifications): the list that holds the
// rows registers a lookup here while it is mounted. Without one, titles are unknown ('').
export type ChatTitleLookup = (sessionKey: string) => string;

let lookup: ChatTitleLookup | null = null;

/** Registers the lookup; answers the function that removes it (only while it is still the registered one). */
export function provideChatTitles(next: ChatTitleLookup): () => void {
  lookup = next;
  return () => {
    if (lookup === next) lookup = null;
  };
}

/** The chat's title as the list shows it, else ''. */
export function chatTitleOf(sessionKey: string): string {
  try {
    return (lookup?.(sessionKey) ?? '').trim();
  } catch {
    return '';
  }
}
