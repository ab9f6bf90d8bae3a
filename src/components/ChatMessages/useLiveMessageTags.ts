// Tags of live messages of this chat: every frame that carries a message of the chat hands its tags over.
import { useEffect } from 'react';
import { taggedFrameMessageOf } from '../../api/decoders/frame';
import { frameBus } from '../../store/frameBus';

export function useLiveMessageTags(chatId: string, ingestTags: (messages: readonly unknown[]) => void): void {
  useEffect(
    () =>
      frameBus.subscribe((frame) => {
        const message = taggedFrameMessageOf(frame, chatId);
        if (message) ingestTags([message]);
      }),
    [chatId, ingestTags],
  );
}
