// The members of a bridged outside group: a searchable list (from 11 members) and the card of the chosen one,
// from which a member known in the system can be written to privately.
import { Search } from 'lucide-react';
import { useState } from 'react';
import type { OutsideMember } from '../../../api/decoders/groupMembers';
import type { AppDispatch } from '../../../store';
import { getChat } from '../../../store/chatSlice';
import { Button, cn, UserAvatar } from '../../../tolvane/ui';
import {
  OUTSIDE_SEARCH_FROM,
  outsideMatches,
  outsideNameOf,
  outsideSubtitleOf,
  outsideTagOf,
  systemLinkOf,
} from './participantsModel';
import { MEMBERS_TEXTS as T } from './texts';

function MemberCard({
  member,
  dispatch,
  onHide,
}: {
  member: OutsideMember;
  dispatch: AppDispatch;
  onHide: () => void;
}) {
  const name = outsideNameOf(member);
  const subtitle = outsideSubtitleOf(member);
  const link = systemLinkOf(member);
  return (
    <section className="qz-sidebar-outside__card" aria-label={T.outsideCard}>
      <UserAvatar
        className="qz-sidebar-outside__card-avatar"
        avatar={member.avatar || null}
        userName={name}
        aria-hidden="true"
      />
      <div className="qz-sidebar-member__text">
        <span className="qz-sidebar-member__name">{name}</span>
        {subtitle ? <span className="qz-sidebar-member__meta">{subtitle}</span> : null}
        <span className="qz-sidebar-member__badges">
          <span className={cn('qz-sidebar-badge', `qz-sidebar-badge--link-${link}`)}>{T.systemLink[link]}</span>
        </span>
      </div>
      <div className="qz-sidebar-outside__card-actions">
        {member.person_id !== null && member.person_id > 0 ? (
          <Button
            type="button"
            size="sm"
            onClick={() => void dispatch(getChat({ person_id: String(member.person_id) }))}
          >
            {T.write}
          </Button>
        ) : null}
        <Button type="button" size="sm" variant="ghost" onClick={onHide}>
          {T.hide}
        </Button>
      </div>
    </section>
  );
}

export function OutsideMembers({ members, dispatch }: { members: OutsideMember[]; dispatch: AppDispatch }) {
  const [query, setQuery] = useState('');
  const [openKey, setOpenKey] = useState<string | null>(null);
  const searchable = members.length >= OUTSIDE_SEARCH_FROM;
  const shown = searchable ? members.filter((member) => outsideMatches(member, query)) : members;
  // The card closes by itself once its member has left the list.
  const open = members.find((member) => member.key === openKey) ?? null;
  return (
    <section className="qz-sidebar-card" aria-labelledby="qz-outside-title">
      <div className="qz-sidebar-card__head">
        <h3 id="qz-outside-title" className="qz-sidebar-card__title">
          {T.title}
        </h3>
        <span className="qz-sidebar-card__count">{T.outsidePeople(members.length)}</span>
      </div>
      {open ? <MemberCard member={open} dispatch={dispatch} onHide={() => setOpenKey(null)} /> : null}
      {searchable ? (
        <label className="qz-sidebar-search">
          <Search size={14} aria-hidden="true" />
          <input
            type="search"
            placeholder={T.outsideSearch}
            aria-label={T.outsideSearch}
            value={query}
            onChange={(event) => setQuery(event.currentTarget.value)}
          />
        </label>
      ) : null}
      {shown.length ? (
        <ul className="qz-sidebar-members">
          {shown.map((member) => {
            const name = outsideNameOf(member);
            const tag = outsideTagOf(member);
            const subtitle = outsideSubtitleOf(member);
            return (
              <li key={member.key}>
                <button
                  type="button"
                  className={cn(
                    'qz-sidebar-member qz-sidebar-member--button',
                    member.key === openKey && 'qz-sidebar-member--on',
                  )}
                  aria-expanded={member.key === openKey}
                  onClick={() => setOpenKey(member.key)}
                >
                  <UserAvatar
                    className="qz-sidebar-member__avatar"
                    avatar={member.avatar || null}
                    userName={name}
                    aria-hidden="true"
                  />
                  <span className="qz-sidebar-member__text">
                    <span className="qz-sidebar-member__name">{name}</span>
                    {subtitle ? <span className="qz-sidebar-member__meta">{subtitle}</span> : null}
                  </span>
                  {tag ? <span className="qz-sidebar-badge">{tag}</span> : null}
                </button>
              </li>
            );
          })}
        </ul>
      ) : (
        <p className="qz-sidebar-card__hint">{T.nothingFound}</p>
      )}
    </section>
  );
}
