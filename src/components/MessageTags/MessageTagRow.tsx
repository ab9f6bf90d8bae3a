// The chips of one message's tags, under its bubble.
export interface MessageTagRowProps {
  messageId: number;
}

export function MessageTagRow(_props: MessageTagRowProps) {
  return null;
}
