// The navigation rail: sections, unread, calls, the update notice and the profile card.
import { Bookmark, Bot, Download, Mail, MessageSquare, Phone, Users, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { DESKTOP_EVENTS, emitSelectSelfChat } from '../../platform/events/desktopEvents';
import { Popover, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import { UpdateDialog } from '../updates/UpdateDialog';
import { ThemeModePicker } from '../../tolvane/ui/theme/ThemeModePicker';
import { useAppUpdate } from '../updates/useAppUpdate';
import { RailAvatar, RailButton, type RailItem } from './RailButton';
import type { RailProfile } from './railProfile';
import { RAIL_TEXTS } from './texts';
import type { DesktopViewMode } from './useDesktopShortcuts';
import './rail.css';

export interface RailTelephony {
  active?: boolean;
  online?: boolean;
  badge?: string | null;
  onSelect?: () => void;
}

export interface DesktopRailProps {
  activeViewMode?: DesktopViewMode;
  canUseStaffSections?: boolean;
  showPrimaryNavigation?: boolean;
  /** The views the list column can show; a view it cannot show gets no section (default: every view). */
  views?: readonly DesktopViewMode[];
  profile?: RailProfile | null;
  onSelectViewMode?: (view: DesktopViewMode) => void;
  /** Without it the "Новые" section is not shown. */
  onSelectUnread?: () => void;
  onOpenProfile?: () => void;
  /** Whether the card may say where the profile opens when `onOpenProfile` is missing (default true). */
  showProfileHint?: boolean;
  onOpenProfileManager?: () => void;
  telephony?: RailTelephony | null;
  onLogout?: () => void;
}

interface UnreadState {
  active: boolean;
  badge: string | null;
}

function useUnreadState(): UnreadState {
  const [state, setState] = useState<UnreadState>({ active: false, badge: null });
  useEffect(() => {
    const onState = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail as Partial<UnreadState> | null | undefined;
      const badge = detail?.badge;
      setState({
        active: Boolean(detail?.active),
        badge: typeof badge === 'string' || typeof badge === 'number' ? String(badge) : null,
      });
    };
    window.addEventListener(DESKTOP_EVENTS.unreadState, onState);
    return () => window.removeEventListener(DESKTOP_EVENTS.unreadState, onState);
  }, []);
  return state;
}

const ALL_VIEWS: readonly DesktopViewMode[] = ['chats', 'groups', 'bots'];

function primaryItems(props: DesktopRailProps, unread: UnreadState): RailItem[] {
  const {
    activeViewMode = 'chats',
    canUseStaffSections = true,
    views = ALL_VIEWS,
    onSelectViewMode,
    telephony,
  } = props;
  const callsActive = Boolean(telephony?.active);
  // Without a view handler, or for a view the list cannot show, the view section is left out, like every control
  // whose handler is missing.
  const viewItem = (key: string, mode: DesktopViewMode, title: string, label: string, icon: RailItem['icon']) =>
    onSelectViewMode && views.includes(mode)
      ? [
          {
            key,
            title,
            label,
            icon,
            active: !callsActive && activeViewMode === mode,
            onClick: () => onSelectViewMode(mode),
          },
        ]
      : [];
  const items: RailItem[] = [
    ...viewItem('dialogs', 'chats', RAIL_TEXTS.dialogsTitle, RAIL_TEXTS.dialogs, MessageSquare),
    {
      key: 'favorites',
      title: RAIL_TEXTS.favorites,
      label: RAIL_TEXTS.favorites,
      icon: Bookmark,
      onClick: emitSelectSelfChat,
    },
  ];
  if (canUseStaffSections) {
    items.push(
      ...viewItem('groups', 'groups', RAIL_TEXTS.groupsTitle, RAIL_TEXTS.groups, Users),
      ...viewItem('bots', 'bots', RAIL_TEXTS.botsTitle, RAIL_TEXTS.bots, Bot),
    );
  }
  if (props.onSelectUnread) {
    items.push({
      key: 'unread',
      title: RAIL_TEXTS.unreadTitle,
      label: RAIL_TEXTS.unread,
      icon: Mail,
      active: unread.active,
      badge: unread.active ? unread.badge : null,
      onClick: props.onSelectUnread,
    });
  }
  if (telephony) {
    items.push({
      key: 'calls',
      title: RAIL_TEXTS.calls,
      label: RAIL_TEXTS.calls,
      icon: Phone,
      active: callsActive,
      badge: telephony.badge ?? null,
      online: Boolean(telephony.online),
      onClick: telephony.onSelect,
    });
  }
  return items;
}

export function DesktopRail(props: DesktopRailProps) {
  const { showPrimaryNavigation = true, profile, onOpenProfile, onOpenProfileManager, onLogout } = props;
  const { showProfileHint = true } = props;
  const unread = useUnreadState();
  const { snapshot, install } = useAppUpdate();
  const [updateOpen, setUpdateOpen] = useState(false);
  const [cardOpen, setCardOpen] = useState(false);

  const name = profile?.name?.trim() ?? '';
  const profileLabel = name ? `${RAIL_TEXTS.profileOf}${name}` : RAIL_TEXTS.profile;
  const act = (action: () => void) => () => {
    setCardOpen(false);
    action();
  };

  return (
    <aside className="qz-rail" aria-label={RAIL_TEXTS.rail}>
      {showPrimaryNavigation ? (
        <nav className="qz-rail__nav" aria-label={RAIL_TEXTS.primaryNav}>
          {primaryItems(props, unread).map((item) => (
            <RailButton key={item.key} item={item} />
          ))}
        </nav>
      ) : null}
      <nav className="qz-rail__bottom" aria-label={RAIL_TEXTS.bottomNav}>
        {snapshot.info ? (
          <RailButton
            item={{
              key: 'update',
              title: `${RAIL_TEXTS.updateTitle}${snapshot.info.version}`,
              icon: Download,
              attention: true,
              active: updateOpen,
              onClick: () => {
                setCardOpen(false);
                setUpdateOpen(true);
              },
            }}
          />
        ) : null}
        <Popover open={cardOpen} onOpenChange={setCardOpen}>
          <PopoverTrigger asChild>
            <button type="button" className="qz-rail-profile-btn" title={profileLabel} aria-label={profileLabel}>
              <RailAvatar profile={profile} />
            </button>
          </PopoverTrigger>
          <PopoverContent
            side="right"
            align="end"
            sideOffset={12}
            className="qz-rail-card"
            aria-label={RAIL_TEXTS.profile}
          >
            <div className="qz-rail-card__head">
              <RailAvatar profile={profile} size={48} />
              <div className="qz-rail-card__who">
                <strong className="qz-rail-card__name">{name || RAIL_TEXTS.myProfile}</strong>
                <span className="qz-rail-card__subtitle">{profile?.subtitle?.trim() || RAIL_TEXTS.profile}</span>
              </div>
              <button
                type="button"
                className="qz-rail-card__close"
                aria-label={RAIL_TEXTS.closeProfile}
                title={RAIL_TEXTS.closeProfile}
                onClick={() => setCardOpen(false)}
              >
                <X size={16} aria-hidden="true" />
              </button>
            </div>
            <section className="qz-rail-card__settings">
              <ThemeModePicker />
            </section>
            <div className="qz-rail-card__actions">
              {onOpenProfile ? (
                <button type="button" className="qz-rail-card__action" onClick={act(onOpenProfile)}>
                  {RAIL_TEXTS.openProfile}
                </button>
              ) : showProfileHint ? (
                <p className="qz-rail-card__hint">{RAIL_TEXTS.openProfileHint}</p>
              ) : null}
              {onOpenProfileManager ? (
                <button type="button" className="qz-rail-card__action" onClick={act(onOpenProfileManager)}>
                  {RAIL_TEXTS.changeServer}
                </button>
              ) : null}
              {onLogout ? (
                <button
                  type="button"
                  className="qz-rail-card__action qz-rail-card__action--danger"
                  onClick={act(onLogout)}
                >
                  {RAIL_TEXTS.logout}
                </button>
              ) : null}
            </div>
          </PopoverContent>
        </Popover>
      </nav>
      <UpdateDialog
        open={updateOpen}
        snapshot={snapshot}
        onClose={() => setUpdateOpen(false)}
        onInstall={() => void install()}
      />
    </aside>
  );
}
