// Requests to reload a conversation's delivery endpoints: a screen that changed a person's contacts sends one, and
// every mounted delivery-channel bar of that session (and person) reloads its list.
import { ValueChannel } from '../lib/valueChannel';

export interface RefreshDetail {
  session_id?: string;
  person_id?: number | string;
}

export const endpointsRefreshObserver = new ValueChannel<RefreshDetail | null>(null);

export function requestEndpointsRefresh(detail: RefreshDetail = {}): void {
  endpointsRefreshObserver.setValue({ ...detail });
}
