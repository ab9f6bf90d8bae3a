// The profile screen's mark of its first frame on screen (bench/startup).
import { markShownOnce } from '../../lib/screenMarks';

export const SCREEN_VISIBLE_MARK = 'dezavu-screen-visible';

export function markScreenVisible(): void {
  markShownOnce(SCREEN_VISIBLE_MARK);
}
