// Who may pin and unpin in the open chat: its permissions loaded and the `pinMessages` feature exactly true.
import { asRecord } from '../../api/records';

export interface AclLike {
  status?: unknown;
  features?: unknown;
}

export function canPinMessagesOf(acl: AclLike | null | undefined): boolean {
  return acl?.status === 'success' && asRecord(acl.features)?.pinMessages === true;
}
