// What the media viewer shows: one slide per image, with the message file and its context when the image is an
// attachment (then the viewer offers the file actions and drag-out on it).
import type { FileContext, MessageFile } from '../../desktop/files';

export interface MediaSlide {
  size: { small?: string; medium?: string; large?: string };
  file?: MessageFile;
  attachmentContext?: FileContext;
}
