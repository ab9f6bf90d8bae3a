// The web push runtime's entry. This is a stand-in that does nothing: the runtime itself (state, offers, the
// worker messages) lands with its own change and replaces this file.

/** Drops the shown notifications of the chat's messages up to `lastReadId`. */
export async function clearReadWebPushNotifications(_sessionKey: string, _lastReadId: number): Promise<void> {}
