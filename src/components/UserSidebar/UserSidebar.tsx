// The side panel beside an open conversation: a row of tabs (the side modules the server enables, then the
// built-in tabs) over one content area. Only the selected tab's content is mounted.
import { Bot, Loader2, Paperclip, UserRound, Users, UsersRound, X, type LucideIcon } from 'lucide-react';
import { useLayoutEffect, useMemo, useRef } from 'react';
import { shallowEqual } from 'react-redux';
import { botManageableOf, isSidePanelGroup, sidePanelRoleOf, sidePanelSessionIdOf } from '../../api/decoders/sidePanel';
import type { AnyRecord } from '../../lib/object';
import { asRecord } from '../../lib/object';
import { moduleEnvOf, useChatModules } from '../../modules/registry';
import { useAppSelector } from '../../store/hooks';
import { cn, Tabs, TabsContent, TabsList, TabsTrigger } from '../../tolvane/ui';
import { useChatRole } from '../ChatList/view';
import { FilesTab } from './files/FilesTab';
import { GroupTab } from './group/GroupTab';
import { ParticipantsTab } from './participants/ParticipantsTab';
import { ProfileTab } from './profile/ProfileTab';
import { BotSettingsTab } from './settings/BotSettingsTab';
import { builtinTabIds, hasSettingsRight, sidebarTabsOf, type SidebarTab } from './sidebarModel';
import { SIDEBAR_TEXTS as T } from './texts';
import { useResolvedChatModules } from './useResolvedChatModules';
import { useSidebarSelection, type SidebarRequest } from './useSidebarSelection';
import './userSidebar.css';

export interface UserSidebarProps {
  /** The chat record, or the previous chat's while the next one loads. */
  data: AnyRecord | null;
  /** The chat's bot mode record. */
  modeData: AnyRecord | null;
  /** The panel lies over the chat (a narrow layout). */
  isOverlay?: boolean;
  onRequestClose?: () => void;
  /** The request that opened the panel before it was mounted (a tab, or a module by name). */
  request?: SidebarRequest | null;
}

const BUILTIN_ICONS: Record<string, LucideIcon> = {
  files: Paperclip,
  profile: UserRound,
  group: Users,
  participants: UsersRound,
  settings: Bot,
};

function TabIcon({ tab }: { tab: SidebarTab }) {
  const Icon = tab.Icon ?? BUILTIN_ICONS[tab.id] ?? null;
  if (!Icon) return <span className="qz-sidebar__tab-blank" aria-hidden="true" />;
  return <Icon size={16} aria-hidden />;
}

/**
 * Marks the tab row compact (only the selected tab keeps its label; the others show their icon, named by
 * their title and hidden text) whenever the full labels do not fit.
 */
function useCompactTabs(listKey: string) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const list = ref.current;
    if (!list) return undefined;
    const measure = () => {
      delete list.dataset.compact;
      if (list.scrollWidth > list.clientWidth + 1) list.dataset.compact = 'true';
    };
    measure();
    if (typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(list);
    return () => observer.disconnect();
  }, [listKey]);
  return ref;
}

function useSidebarInputs(data: AnyRecord | null, modeData: AnyRecord | null) {
  const store = useAppSelector(
    (state) => ({
      meta: asRecord(state.chat.activeChatMeta),
      aclStatus: state.chatAcl.status,
      manageChat: state.chatAcl.capabilities.manageChat,
    }),
    shallowEqual,
  );
  const { isEmployee } = useChatRole();
  const role = sidePanelRoleOf(data);
  const isGroup = isSidePanelGroup(store.meta, data);
  const sessionId = sidePanelSessionIdOf(store.meta, data, modeData);
  const settingsRight = hasSettingsRight({
    isEmployee,
    aclStatus: store.aclStatus,
    manageChat: store.manageChat,
    role,
    botManageable: botManageableOf(data, modeData),
  });
  return { isEmployee, role, isGroup, sessionId, settingsRight };
}

function TabContent({
  tab,
  id,
  inputs,
  data,
  modeData,
  modulesPending,
}: {
  tab: SidebarTab | undefined;
  id: string;
  inputs: ReturnType<typeof useSidebarInputs>;
  data: AnyRecord | null;
  modeData: AnyRecord | null;
  modulesPending: boolean;
}) {
  const { sessionId } = inputs;
  if (tab?.module) {
    const { Panel } = tab.module;
    // A new session mounts the panel afresh: it reloads, and answers for the old one reach nothing.
    return <Panel key={sessionId} env={moduleEnvOf(inputs.role, sessionId, data)} />;
  }
  switch (tab ? id : '') {
    case 'files':
      return <FilesTab sessionId={sessionId} />;
    case 'profile':
      return <ProfileTab />;
    case 'group':
      return <GroupTab key={sessionId} sessionId={sessionId} />;
    case 'participants':
      return <ParticipantsTab key={sessionId} sessionId={sessionId} />;
    case 'settings':
      return <BotSettingsTab modeData={modeData} sessionId={sessionId} isEmployee={inputs.isEmployee} />;
    default:
      // A module asked for before its code has resolved: an empty area until it has.
      return modulesPending ? (
        <p className="qz-sidebar__status" role="status">
          <Loader2 className="qz-spin" size={16} aria-hidden="true" />
          {T.loading}
        </p>
      ) : null;
  }
}

export function UserSidebar({ data, modeData, isOverlay = false, onRequestClose, request }: UserSidebarProps) {
  const inputs = useSidebarInputs(data, modeData);
  const { modules: serverModules } = useChatModules();
  const enabled = inputs.isEmployee && !inputs.isGroup;
  const host = useResolvedChatModules(serverModules, enabled);
  const builtin = builtinTabIds(inputs);
  const builtinKey = builtin.join('|');
  const tabs = useMemo(
    () => sidebarTabsOf(enabled ? host.modules : [], builtinKey.split('|').filter(Boolean) as typeof builtin),
    [enabled, host.modules, builtinKey],
  );
  const modulesPending = enabled && (host.status === 'loading' || host.status === 'idle');
  const selection = useSidebarSelection(tabs, inputs.isGroup, modulesPending, request);
  const selected = tabs.find((tab) => tab.id === selection.selected);
  const listRef = useCompactTabs(`${tabs.map((tab) => tab.id).join('|')}#${selection.selected}`);

  return (
    <div className="qz-sidebar" data-qzchat-target="user-sidebar" data-selected-tab={selection.selected}>
      <Tabs value={selection.selected} onValueChange={selection.choose} className="qz-sidebar__tabs">
        <div className="qz-sidebar__bar">
          <TabsList ref={listRef} className="qz-sidebar__tablist" aria-label={T.tabs}>
            {tabs.map((tab) => (
              <TabsTrigger key={tab.id} value={tab.id} className="qz-sidebar__tab" title={tab.label}>
                <TabIcon tab={tab} />
                <span className="qz-sidebar__tab-label">{tab.label}</span>
              </TabsTrigger>
            ))}
          </TabsList>
          {onRequestClose ? (
            <button
              type="button"
              className="qz-sidebar__close"
              aria-label={isOverlay ? T.closeOverlay : T.closeSidebar}
              title={isOverlay ? T.closeOverlay : T.closeSidebar}
              onClick={onRequestClose}
            >
              <X size={16} aria-hidden="true" />
            </button>
          ) : null}
        </div>
        <TabsContent
          key={selection.selected}
          value={selection.selected}
          className={cn(
            'qz-sidebar__content',
            selection.direction < 0 && 'qz-sidebar__content--from-left',
            selection.direction > 0 && 'qz-sidebar__content--from-right',
          )}
        >
          <TabContent
            // Until the modules resolve, the first tab is only a stand-in: nothing is loaded for it.
            tab={selection.chosen || !modulesPending ? selected : undefined}
            id={selection.selected}
            inputs={inputs}
            data={data}
            modeData={modeData}
            modulesPending={modulesPending}
          />
        </TabsContent>
      </Tabs>
    </div>
  );
}

export default UserSidebar;
