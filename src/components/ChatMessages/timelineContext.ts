// What the rows of one timeline share: the chat, the viewer's role, the scroll container and the actions.
import { createContext, useContext, type RefObject } from 'react';

export interface TimelineContextValue {
  chatId: string;
  isStaff: boolean;
  groupChat: boolean;
  ownBotSelfDialog: boolean;
  containerRef: RefObject<HTMLDivElement | null>;
  confirm: (options: { title: string; confirmLabel: string; cancelLabel: string; tone: 'danger' }) => Promise<boolean>;
  /** A bot command clicked in a message (the composer takes it). */
  onBotCommand: (command: string) => void;
}

const noop = () => undefined;

export const TimelineContext = createContext<TimelineContextValue>({
  chatId: '',
  isStaff: false,
  groupChat: false,
  ownBotSelfDialog: false,
  containerRef: { current: null },
  confirm: async () => false,
  onBotCommand: noop,
});

export function useTimelineContext(): TimelineContextValue {
  return useContext(TimelineContext);
}
