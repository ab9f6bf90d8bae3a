// The working-hours and reply-deadline window.
export { WorkingHoursDialog, type WorkingHoursDialogProps } from './WorkingHoursDialog';
