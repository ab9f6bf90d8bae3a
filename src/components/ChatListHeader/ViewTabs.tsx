// The list's view tabs: dialogs, groups, bots (staff) and the unread dialogs.
import { cn } from '../../tolvane/ui';
import { HEADER_TEXTS as T } from './texts';

export type HeaderView = 'chats' | 'groups' | 'bots';
export type HeaderTab = HeaderView | 'unread';

export interface ViewTabsProps {
  view: HeaderView;
  unreadOnly: boolean;
  badge: string | null;
  views: readonly HeaderView[];
  onView: (view: HeaderView) => void;
  onUnread: () => void;
}

const LABELS: Record<HeaderView, string> = { chats: T.tabChats, groups: T.tabGroups, bots: T.tabBots };

export function ViewTabs({ view, unreadOnly, badge, views, onView, onUnread }: ViewTabsProps) {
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
    </div>
  );
}
