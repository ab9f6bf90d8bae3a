export { MediaViewer, type MediaViewerProps } from './MediaViewer';
export type { MediaSlide } from './slides';
export { ImageSurface, type ImageSurfaceProps } from './ImageSurface';
export { startAttachmentArchive } from './archive';
