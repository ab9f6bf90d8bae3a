// One internal participant: avatar, name and presence, the role, the chat role, the badges and the action menu.
import { MoreVertical } from 'lucide-react';
import type { GroupParticipant } from '../../../api/decoders/groupMembers';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuSub,
  DropdownMenuSubContent,
  DropdownMenuSubTrigger,
  DropdownMenuTrigger,
  UserAvatarWithStatus,
} from '../../../tolvane/ui';
import {
  badgesOf,
  chatRoleLabelOf,
  memberNameOf,
  roleLabelOf,
  type MemberAction,
  type RoleCode,
  type RowMenu,
} from './participantsModel';
import { MEMBERS_TEXTS as T } from './texts';

const ACTION_LABELS: Record<MemberAction, string> = {
  mute: T.mute,
  unmute: T.unmute,
  ban: T.ban,
  unban: T.unban,
  remove: T.remove,
};

interface Props {
  member: GroupParticipant;
  menu: RowMenu | null;
  busy: boolean;
  onAction: (member: GroupParticipant, action: MemberAction) => void;
  onRole: (member: GroupParticipant, role: RoleCode) => void;
}

function RowActions({ member, menu, busy, onAction, onRole }: Props & { menu: RowMenu }) {
  const name = memberNameOf(member);
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild disabled={busy}>
        <button type="button" className="qz-sidebar-member__menu" aria-label={T.actionsFor(name)} title={T.actions}>
          <MoreVertical size={16} aria-hidden="true" />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {menu.noRights ? <DropdownMenuItem disabled>{T.noRights}</DropdownMenuItem> : null}
        {menu.actions.map((action) => (
          <DropdownMenuItem
            key={action}
            className={action === 'remove' || action === 'ban' ? 'qz-sidebar-member__danger' : undefined}
            onSelect={() => onAction(member, action)}
          >
            {ACTION_LABELS[action]}
          </DropdownMenuItem>
        ))}
        {menu.roles ? (
          <>
            <DropdownMenuSeparator />
            <DropdownMenuSub>
              <DropdownMenuSubTrigger>{T.roleMenu}</DropdownMenuSubTrigger>
              <DropdownMenuSubContent>
                {T.roleChoices.map(([code, label]) => (
                  <DropdownMenuItem
                    key={code}
                    className={code === menu.roles ? 'qz-sidebar-member__current' : undefined}
                    aria-current={code === menu.roles ? 'true' : undefined}
                    onSelect={() => onRole(member, code)}
                  >
                    {label}
                  </DropdownMenuItem>
                ))}
              </DropdownMenuSubContent>
            </DropdownMenuSub>
          </>
        ) : null}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

export function MemberRow(props: Props) {
  const { member, menu } = props;
  const name = memberNameOf(member);
  const presence = member.is_online ? T.online : member.last_online_formatted;
  const roleLabel = roleLabelOf(member.role);
  // A bot's chat role says what its role already says.
  const chatRole = chatRoleLabelOf(member.acl_role_code) === roleLabel ? '' : chatRoleLabelOf(member.acl_role_code);
  const badges = badgesOf(member).filter((badge) => !(badge.kind === 'owner' || badge.kind === 'admin') || !chatRole);
  return (
    <li className={cn('qz-sidebar-member', member.active === 0 && 'qz-sidebar-member--inactive')}>
      <UserAvatarWithStatus
        className="qz-sidebar-member__avatar"
        avatar={member.icon?.url || null}
        userName={name}
        isOnline={member.is_online}
        aria-hidden="true"
      />
      <div className="qz-sidebar-member__text">
        <span className="qz-sidebar-member__name" title={name}>
          {name}
        </span>
        <span className="qz-sidebar-member__meta">{[roleLabel, presence].filter(Boolean).join(' · ')}</span>
        {chatRole || badges.length ? (
          <span className="qz-sidebar-member__badges">
            {chatRole ? (
              <span className={cn('qz-sidebar-badge', `qz-sidebar-badge--${member.acl_role_code}`)}>{chatRole}</span>
            ) : null}
            {badges.map((badge) => (
              <span
                key={badge.kind}
                className={cn('qz-sidebar-badge', `qz-sidebar-badge--${badge.kind}`)}
                title={badge.title}
              >
                {badge.text}
              </span>
            ))}
          </span>
        ) : null}
      </div>
      {menu ? <RowActions {...props} menu={menu} /> : null}
    </li>
  );
}
