// The message timeline of one chat (loaded lazily by the chat window).
export interface ChatMessagesProps {
  sessionId: string;
}

export default function ChatMessages({ sessionId }: ChatMessagesProps) {
  return <div className="qz-chat-messages" data-qzchat-target="chat-messages" data-session-id={sessionId} />;
}
