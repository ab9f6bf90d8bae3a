// The chats filter bar: the search field with the unread switch, the chat app action and the planner trigger (not in
// staff navigation), the channel toolbar and the list-view menu, then the tag chips.
import { BellDot } from 'lucide-react';
import type { ReactNode } from 'react';
import type { ChannelHealthSummary } from '../../api/decoders/conversationStatus';
import { ChannelHealthBar } from './ChannelHealthBar';
import { AppsDownloadAction } from '../StaffActions/AppsDownloadAction';
import { ChannelToolbar } from './ChannelToolbar';
import { channelToolbarApplies, readListViews, readTags, unreadBadgeOf, type ChannelFacet } from './headerModel';
import { ListViewMenu } from './ListViewMenu';
import { ChatListIconButton, ChatListSearchField } from './SearchField';
import { TagChips } from './TagChips';
import type { HeaderList } from './headerTypes';
import type { ChannelFilter } from './useChannelFilter';
import { HEADER_TEXTS as T } from './texts';

export interface FilterBarProps {
  list: HeaderList;
  staffNavigation: boolean;
  showSearch: boolean;
  facets: ChannelFacet[];
  filter: ChannelFilter | null;
  /** Staff only: the channels with problems. */
  health?: ChannelHealthSummary | null;
  /** The compact publication planner trigger, the search field's last action. */
  plannerAction?: ReactNode;
}

export function FilterBar(props: FilterBarProps) {
  const { list, staffNavigation, showSearch, facets, filter, health = null } = props;
  const badge = unreadBadgeOf(list.unreadSummary);
  const unread = badge !== null;
  const showSwitch = !staffNavigation && (list.unreadOnly || unread);
  const views = readListViews(list.listViews);
  const toolbar = channelToolbarApplies(facets, filter !== null);
  const tags = readTags(list.allTags);
  return (
    <div className="qz-list-head__filters" data-qzchat-list-filters="true">
      {showSearch && !staffNavigation ? (
        <ChatListSearchField
          value={list.q}
          onChange={list.setQ}
          placeholder={T.placeholderChats}
          actions={
            <>
              {showSwitch ? (
                <ChatListIconButton
                  icon={<BellDot size={18} aria-hidden="true" />}
                  title={list.unreadOnly ? T.showAll : T.showUnread}
                  active={list.unreadOnly}
                  badge={unread ? badge : null}
                  onClick={() => list.setUnreadOnly(!list.unreadOnly)}
                />
              ) : null}
              <AppsDownloadAction />
              {props.plannerAction}
            </>
          }
        />
      ) : null}
      {toolbar || views.length >= 2 || health ? (
        <div className="qz-list-head__row" data-qzchat-list-filter-row="true">
          {toolbar && filter ? (
            <ChannelToolbar
              facets={facets}
              appliedType={list.appliedChannelType}
              appliedAccount={list.appliedChannelAccountUuid}
              pendingKey={filter.pendingKey}
              loading={list.listLoading}
              onChoose={filter.choose}
            />
          ) : (
            <span />
          )}
          {health ? <ChannelHealthBar summary={health} /> : null}
          <ListViewMenu views={views} active={list.activeListView} onChoose={list.setListView} />
        </div>
      ) : null}
      <TagChips tags={tags} selected={list.selectedTagIds} onToggle={list.toggleTag} />
    </div>
  );
}
