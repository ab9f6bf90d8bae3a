// The settings tabs window, its layout parts, and the groups window built on it.
export { SettingsTabsModal, type SettingsTabsModalProps } from './SettingsTabsModal';
export { SettingsActions, SettingsField, SettingsNotice, SettingsSection } from './SettingsLayout';
export type { SettingsSearchItem, SettingsTabSection } from './tabsModel';
export type { GroupsModalProps } from './GroupsModal';
export { GroupsModalHost } from './GroupsModalHost';
