// Window events the timeline listens to: a message counted as unread was seen, the chat's timeline changed (a
// scheduled message went out) and is reloaded.
export const TIMELINE_EVENTS = {
  unreadSeen: 'dezavu:unread-message-seen',
  timelineChanged: 'qz:chat:timeline-changed',
} as const;
