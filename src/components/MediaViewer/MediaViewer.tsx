// The full-window image viewer: a slider of the slides with thumbnails and file actions on each image.
import type { MediaSlide } from './slides';

export interface MediaViewerProps {
  index: number;
  isOpen: boolean;
  slides: MediaSlide[];
  setIsOpen: (open: boolean) => void;
}

export function MediaViewer(_props: MediaViewerProps) {
  return null;
}
