// One rail item, and the avatar of the profile button.
import { UserRound, type LucideIcon } from 'lucide-react';
import { useState } from 'react';
import { cn } from '../../tolvane/ui';
import type { RailProfile } from './railProfile';
import { RAIL_TEXTS } from './texts';

export interface RailItem {
  key: string;
  /** Tooltip and accessible name. */
  title: string;
  /** Labelled items are the large section buttons; the others are small utility buttons. */
  label?: string;
  icon: LucideIcon;
  active?: boolean;
  attention?: boolean;
  badge?: string | number | null;
  online?: boolean;
  onClick?: () => void;
}

export function RailButton({ item }: { item: RailItem }) {
  const { title, label, icon: Icon, active, attention, badge, online, onClick } = item;
  const hasBadge = badge !== null && badge !== undefined && badge !== '' && badge !== 0;
  return (
    <button
      type="button"
      className={cn('qz-rail-btn', label ? 'qz-rail-btn--section' : 'qz-rail-btn--utility')}
      title={title}
      aria-label={title}
      aria-current={active ? 'page' : undefined}
      data-rail-key={item.key}
      onClick={onClick}
    >
      <span className="qz-rail-btn__icon">
        <Icon size={label ? 21 : 20} strokeWidth={1.8} aria-hidden="true" />
        {hasBadge ? <span className="qz-rail-btn__badge">{badge}</span> : null}
        {attention ? <span className="qz-rail-btn__dot" aria-hidden="true" /> : null}
        {online ? <span className="qz-rail-btn__online" aria-hidden="true" /> : null}
      </span>
      {label ? <span className="qz-rail-btn__label">{label}</span> : null}
    </button>
  );
}

export function RailAvatar({ profile, size = 36 }: { profile?: RailProfile | null; size?: number }) {
  const [failed, setFailed] = useState<string | null>(null);
  const avatar = profile?.avatar && profile.avatar !== failed ? profile.avatar : null;
  return (
    <span className="qz-rail-avatar" style={{ width: size, height: size }}>
      {avatar ? (
        <img src={avatar} alt={profile?.name || RAIL_TEXTS.myProfile} onError={() => setFailed(avatar)} />
      ) : profile?.initials ? (
        // A picture of the person, named as its image would be: the letters are drawn by the style sheet, so a
        // button's label holds the name and no visible text of the button is missing from it.
        <span
          className="qz-rail-avatar__initials"
          role="img"
          aria-label={profile.name || RAIL_TEXTS.myProfile}
          data-initials={profile.initials}
        />
      ) : (
        <UserRound size={18} aria-hidden="true" />
      )}
    </span>
  );
}
