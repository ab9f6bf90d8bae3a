// Message timelines: every loaded message once, and the views that show them.
import { createSlice } from '@reduxjs/toolkit';

const chatMessagesSlice = createSlice({
  name: 'chatMessages',
  initialState: {
    ids: [] as number[],
    entities: {} as Record<string, unknown>,
    views: {} as Record<string, unknown>,
    removedIdsByChatId: {} as Record<string, Record<string, true>>,
    outboxByClientMessageId: {} as Record<string, unknown>,
    timelineNoticesByChatId: {} as Record<string, unknown[]>,
    timelineEventsByChatId: {} as Record<string, unknown[]>,
  },
  reducers: {},
});

export default chatMessagesSlice;
