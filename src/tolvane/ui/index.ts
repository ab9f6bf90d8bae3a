// The shared UI kit. Screens import from here; the theme lives beside it in ./theme.
import './kit.css';

export { cn } from './cn';
export * from './buttons';
export * from './fields';
export * from './toggles';
export * from './dialog';
export * from './confirm';
export * from './confirmDialog';
export * from './modalStack';
export * from './overlays';
export * from './avatar';
export * from './avatarColors';
export * from './icons';
export * from './apiAlert';
export { busyToastAction, toast, Toaster } from './toast';
export { useSwitchAnimation } from './switchAnimation';
export { qzLiteModal } from './liteModal/qzLiteModal';
export { liteModalQueue, LiteModalQueue } from './liteModal/queue';
export type {
  ConfirmationRequest,
  LiteModalRequest,
  UploadFileRequest,
  UploadOptions,
  UploadState,
} from './liteModal/queue';
export { QzLiteModalHost } from './liteModal/QzLiteModalHost';
export * from './qzDialog';
export { layerAbove } from './layers';
export { MAX_UPLOAD_BYTES } from './liteModal/uploadRules';
export { QzSelect, QzSelectTrigger } from './select/QzSelect';
export type { QzSelectProps, QzSelectSingleProps, QzSelectMultipleProps } from './select/QzSelect';
export type { QzSelectApiConfig, QzSelectId, QzSelectOption } from './select/options';
export { UI_TEXTS } from './texts';
