// The staff's request for a snapshot of the customer's page: marked pending at once, asked of the backend, and
// announced in the chat by a message the customer's side answers.
import { messageSendRequest, screenshotRequest } from '../../../api/chatApi';
import { getApiErrorMessage } from '../../../api/errors';
import type { AppDispatch } from '../../../store';
import { setScreenshotRequest } from '../../../store/chatSlice';
import { toast } from '../../../tolvane/ui';
import { SNAPSHOT_TEXTS } from './attachmentTexts';

export async function requestPageSnapshot(dispatch: AppDispatch, session: string): Promise<void> {
  if (!session) return;
  dispatch(setScreenshotRequest({ session, pending: true }));
  try {
    const request = await screenshotRequest({ session_id: session }, { suppressErrorAlert: true });
    if (!request.pending) {
      dispatch(setScreenshotRequest({ session, pending: false }));
      return;
    }
    dispatch(setScreenshotRequest({ session, pending: true, requestedBy: request.requestedBy }));
    await messageSendRequest({
      params: {
        session_id: session,
        text: SNAPSHOT_TEXTS.message,
        entities: [
          {
            kind: 'screenshot_request',
            payload: { requested_by: request.requestedBy, requested_at: request.requestedAt },
          },
        ],
      },
      config: { suppressErrorAlert: true },
    });
  } catch (error) {
    dispatch(setScreenshotRequest({ session, pending: false }));
    toast.error(getApiErrorMessage(error, SNAPSHOT_TEXTS.failed));
  }
}
