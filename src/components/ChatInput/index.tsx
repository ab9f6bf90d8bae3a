// The composer slot's content: the bot start button or the composer.
export interface BotStartComposerProps {
  chatData: unknown;
  sessionId: string;
  isSelfChat: boolean;
}

export function BotStartComposer({ sessionId }: BotStartComposerProps) {
  return <div className="qz-chat-input" data-qzchat-target="chat-input" data-session-id={sessionId} />;
}
