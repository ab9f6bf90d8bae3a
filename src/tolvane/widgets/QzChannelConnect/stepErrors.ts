// A failure's own message, else the operation's fixed text.
export function errorText(failure: unknown, fallback: string): string {
  const message = failure instanceof Error ? failure.message.trim() : '';
  return message || fallback;
}
