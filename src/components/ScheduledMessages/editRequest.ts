// The request that opens a scheduled message in the composer for editing.
import type { AnyRecord } from '../../api/records';
import { ValueChannel } from '../../lib/valueChannel';

export const scheduledEditRequest = new ValueChannel<{ data: AnyRecord; onClose?: () => void } | null>(null);
