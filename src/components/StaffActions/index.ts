export { ChatListStaffActions, type ChatListStaffActionsProps } from './ChatListStaffActions';
export { AppsDownloadAction } from './AppsDownloadAction';
export { SETUP_CHANGED_EVENT, WORKING_HOURS_EVENT } from './staffEvents';
