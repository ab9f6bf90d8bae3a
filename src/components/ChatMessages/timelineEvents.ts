// Window events the timeline listens to: a message counted as unread was seen, the chat's timeline changed (a
// scheduled message went out) and is reloaded.
import { EVENTS } from '../../platform/texts';
export const TIMELINE_EVENTS = {
  unreadSeen: EVENTS.unreadMessageSeen,
  timelineChanged: EVENTS.timelineChanged,
} as const;
