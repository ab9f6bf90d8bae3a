export * from './actions';
export * from './capabilities';
export * from './downloadWatcher';
export * from './downloadedFiles';
export * from './native';
export * from './staging';
export { FILE_TEXTS } from './texts';
export * from './fileNames';
export * from './saveFile';
