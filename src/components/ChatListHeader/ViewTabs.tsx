// The list's view tabs: dialogs, groups, bots (staff), the unread dialogs and, with telephony, the calls section.
import { cn } from '../../tolvane/ui';
import { HEADER_TEXTS as T } from './texts';

export type HeaderView = 'chats' | 'groups' | 'bots';
export type HeaderTab = HeaderView | 'unread';

/** The telephony section's tab: its badge and online dot; choosing it opens the section. */
export interface CallsTab {
  online: boolean;
  badge: string | null;
  onOpen: () => void;
}

export interface ViewTabsProps {
  view: HeaderView;
  unreadOnly: boolean;
  badge: string | null;
  views: readonly HeaderView[];
  onView: (view: HeaderView) => void;
  onUnread: () => void;
  calls?: CallsTab | null;
}

const LABELS: Record<HeaderView, string> = { chats: T.tabChats, groups: T.tabGroups, bots: T.tabBots };

export function ViewTabs({ view, unreadOnly, badge, views, onView, onUnread, calls = null }: ViewTabsProps) {
  const active: HeaderTab = view === 'chats' && unreadOnly ? 'unread' : view;
  const tabs: HeaderTab[] = [...views, 'unread'];
  return (
    <div className="qz-list-head__tabs" role="tablist" aria-label={T.tabsLabel}>
      {tabs.map((tab) => (
        <button
          key={tab}
          type="button"
          role="tab"
          aria-selected={active === tab}
          className={cn('qz-list-head__tab', active === tab && 'qz-list-head__tab--active')}
          data-qzchat-list-tab={tab}
          onClick={() => (tab === 'unread' ? onUnread() : onView(tab))}
        >
          {tab === 'unread' ? T.tabUnread : LABELS[tab]}
          {tab === 'unread' && badge ? <span className="qz-list-head__tab-badge">{badge}</span> : null}
        </button>
      ))}
      {calls ? (
        <button
          type="button"
          role="tab"
          aria-selected={false}
          className="qz-list-head__tab"
          data-qzchat-list-tab="calls"
          onClick={calls.onOpen}
        >
          {T.tabCalls}
          <span
            className={cn('qz-list-head__tab-dot', calls.online && 'qz-list-head__tab-dot--online')}
            aria-label={calls.online ? T.callsOnline : T.callsOffline}
            role="img"
          />
          {calls.badge ? <span className="qz-list-head__tab-badge">{calls.badge}</span> : null}
        </button>
      ) : null}
    </div>
  );
}
