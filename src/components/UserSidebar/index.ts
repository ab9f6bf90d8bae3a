// The side panel of the chat window (loaded lazily by the window).
export { UserSidebar, type UserSidebarProps } from './UserSidebar';
export type { SidebarRequest } from './useSidebarSelection';
export { default } from './UserSidebar';
