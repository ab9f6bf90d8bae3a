export { MediaViewer, type MediaViewerProps } from './MediaViewer';
export type { MediaSlide } from './slides';
