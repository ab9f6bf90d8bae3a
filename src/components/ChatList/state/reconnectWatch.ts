// Tells a socket that opens again after a drop from the page's first open. While the socket was down, frames for
// chats other than the open one were lost (replay catches up only the open chat), so the list reloads its first
// page on such a reopen; the first open needs nothing, the list's own first load covers it.
import type { AnyRecord } from '../../../api/records';

export class ReconnectWatch {
  private opened: boolean;
  private dropped = false;

  /** `connected`: the socket is open when the list starts (it then missed the first open). */
  constructor(connected: boolean) {
    this.opened = connected;
  }

  /** Takes every frame in order; true for the `ws_open` that follows the loss of an open socket. */
  reopened(frame: AnyRecord): boolean {
    const type = frame.type;
    if (type === 'ws_close' || type === 'ws_error') {
      if (this.opened) this.dropped = true;
      return false;
    }
    if (type !== 'ws_open') return false;
    const again = this.dropped;
    this.opened = true;
    this.dropped = false;
    return again;
  }
}
