// The request channels that carry work into the composer from other screens.
import type { AnyRecord } from '../../../api/records';
import { ValueChannel } from '../../../lib/valueChannel';

export { scheduledEditRequest } from '../../ScheduledMessages/editRequest';

export interface MessageRequest {
  data: AnyRecord;
  onClose?: () => void;
}

export const composerReplyRequest = new ValueChannel<MessageRequest | null>(null);
export const composerEditRequest = new ValueChannel<MessageRequest | null>(null);
export const composerFileDrop = new ValueChannel<File[]>([]);
export const composerTextRequest = new ValueChannel<string | null>(null);
