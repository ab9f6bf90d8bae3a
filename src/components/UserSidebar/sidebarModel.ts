// The side panel's rules: which tabs a user sees and in what order, who may manage the chat's bot, and which tab
// is selected when the tab list changes.
import type { LucideIcon } from 'lucide-react';
import type { ResolvedModule } from '../../modules/registry';
import { moduleTabId } from '../../modules/registry';
import type { SidePanelRole } from '../../api/decoders/sidePanel';
import { SIDEBAR_TEXTS as T } from './texts';

export type BuiltinTabId = 'files' | 'profile' | 'group' | 'participants' | 'settings';

export interface SidebarTab {
  id: string;
  label: string;
  /** A module's icon; built-in tabs get theirs from the panel. */
  Icon: LucideIcon | null;
  /** A module whose server entry has `setup` true: never selected by itself. */
  setup: boolean;
  module?: ResolvedModule;
}

const BUILTIN: readonly { id: BuiltinTabId; label: string }[] = [
  { id: 'files', label: T.tabFiles },
  { id: 'profile', label: T.tabProfile },
  { id: 'group', label: T.tabGroup },
  { id: 'participants', label: T.tabParticipants },
  { id: 'settings', label: T.tabSettings },
];

const USER_TABS: readonly BuiltinTabId[] = ['profile', 'files', 'participants', 'group'];

export interface TabRights {
  isGroup: boolean;
  role: SidePanelRole;
  settingsRight: boolean;
}

/** The built-in tabs in their fixed order, for the chat's kind and the user's rights. */
export function builtinTabIds({ isGroup, role, settingsRight }: TabRights): BuiltinTabId[] {
  let ids = BUILTIN.map((tab) => tab.id);
  if (role === 'user' && !settingsRight) ids = ids.filter((id) => USER_TABS.includes(id));
  if (!settingsRight) ids = ids.filter((id) => id !== 'settings');
  if (!isGroup) ids = ids.filter((id) => id !== 'participants' && id !== 'group');
  return ids;
}

export interface SettingsRightInput {
  isEmployee: boolean;
  aclStatus: string;
  manageChat: boolean;
  role: SidePanelRole;
  botManageable: boolean;
}

/** The right to the bot settings tab: an employee with the chat right, a failed check and a chat role, or a bot that says so. */
export function hasSettingsRight({
  isEmployee,
  aclStatus,
  manageChat,
  role,
  botManageable,
}: SettingsRightInput): boolean {
  if (!isEmployee) return false;
  if (aclStatus === 'success' && manageChat) return true;
  if (aclStatus === 'failed' && role !== 'user') return true;
  return botManageable;
}

/** Module tabs first, in the server's order, then the built-in tabs. */
export function sidebarTabsOf(modules: readonly ResolvedModule[], builtin: readonly BuiltinTabId[]): SidebarTab[] {
  const moduleTabs = modules.map((module) => ({
    id: moduleTabId(module.name),
    label: module.title,
    Icon: module.Icon,
    setup: module.remote?.setup === true,
    module,
  }));
  const builtinTabs = builtin.map((id) => ({
    id,
    label: BUILTIN.find((tab) => tab.id === id)?.label ?? id,
    Icon: null,
    setup: false,
  }));
  return [...moduleTabs, ...builtinTabs];
}

export interface SelectionInput {
  tabs: readonly SidebarTab[];
  current: string;
  /** The user chose the current tab (a click, `DEZAVU_SIDEBAR_TAB`, an open-module request). */
  chosen: boolean;
  isGroup: boolean;
}

/** The tab selected after the tab list changed. */
export function selectAfterChange({ tabs, current, chosen, isGroup }: SelectionInput): string {
  const exists = (id: string) => tabs.find((tab) => tab.id === id);
  const fallback = tabs.find((tab) => !tab.setup)?.id ?? tabs[0]?.id ?? 'files';
  if (chosen) return exists(current) ? current : fallback;
  const firstModule = tabs.find((tab) => tab.module && !tab.setup);
  if (firstModule) return firstModule.id;
  if (isGroup && exists('group')) return 'group';
  // A setup module that happened to be first at mount is not kept: it is never selected by itself.
  const kept = exists(current);
  if (kept && !kept.setup) return current;
  return fallback;
}

/** -1 when the new tab lies left of the old one, 1 when right, 0 when either is not in the list. */
export function slideDirection(tabs: readonly SidebarTab[], from: string, to: string): -1 | 0 | 1 {
  const a = tabs.findIndex((tab) => tab.id === from);
  const b = tabs.findIndex((tab) => tab.id === to);
  if (a < 0 || b < 0 || a === b) return 0;
  return b < a ? -1 : 1;
}
