// Where later composer features plug in. Empty until a feature registers itself.
import type { AnyRecord } from '../../api/records';

export interface ScheduleRequest extends AnyRecord {
  sessionId: string;
  text: string;
}

export const composerSlots: { scheduleSheet: ((request: ScheduleRequest) => void) | null } = {
  scheduleSheet: null,
};
