// The desktop rail and workspace: what the shell mounts.
export { DesktopRail, type DesktopRailProps, type RailTelephony } from './DesktopRail';
export { DesktopWorkspace, type DesktopWorkspaceProps } from './DesktopWorkspace';
export { RailAvatar, RailButton, type RailItem } from './RailButton';
export { useDesktopLayout, type DesktopLayout } from './useDesktopLayout';
export { useDesktopShortcuts, type DesktopShortcutsProps, type DesktopViewMode } from './useDesktopShortcuts';
export { useRailProfile } from './useRailProfile';
export type { RailProfile } from './railProfile';
export { LAYOUT_STORAGE_KEY } from './texts';
