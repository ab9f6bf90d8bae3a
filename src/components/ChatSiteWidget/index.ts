// The site chat widget editor.
export { ChatSiteWidgetDialog, type ChatSiteWidgetDialogProps } from './ChatSiteWidgetDialog';
