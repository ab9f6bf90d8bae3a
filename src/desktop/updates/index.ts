// Self-update in the page: the controller, the hook and the dialog.
export { UpdateDialog, type UpdateDialogProps } from './UpdateDialog';
export { appUpdateController, useAppUpdate } from './useAppUpdate';
export {
  createUpdateController,
  type UpdateController,
  type UpdateInfo,
  type UpdatePhase,
  type UpdateSnapshot,
} from './updateController';
export { loadUpdaterAdapter } from './updaterAdapter';
