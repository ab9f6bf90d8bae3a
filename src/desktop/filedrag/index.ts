export * from './fileDrag';
export * from './FileDragArea';
export * from './preview';
export { DRAG_TEXTS } from './texts';
