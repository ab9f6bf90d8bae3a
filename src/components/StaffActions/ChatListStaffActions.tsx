// The staff menu of the chat list: connecting a messenger, the bots' providers, the publication planner and the
// chat app, plus the entries whose screens the page offers (settings, support hours, groups, the site widget). It
// refreshes the list on "dezavu:setup:changed" and opens support hours on "qz:chat:working-hours".
import {
  Bot,
  CalendarClock,
  Cable,
  Headset,
  LayoutGrid,
  Menu,
  MonitorSmartphone,
  MoreHorizontal,
  Settings,
  Users,
} from 'lucide-react';
import { lazy, Suspense, useEffect, useState, type ReactNode } from 'react';
import { asRecord } from '../../lib/object';
import { scalarText } from '../../lib/values';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../tolvane/ui';
import { CONNECT_MENU_OPTIONS, SETUP_CHANGED_EVENT, WORKING_HOURS_EVENT } from './staffEvents';
import { STAFF_TEXTS as T } from './texts';
import './staffActions.css';

const QzChannelConnectDialog = lazy(() => import('../../tolvane/widgets/QzChannelConnect/QzChannelConnectDialog'));
const AppsDownloadDialog = lazy(() => import('./AppsDownloadDialog'));

export interface ChatListStaffActionsProps {
  onOpenPlanner: () => void;
  onChannelConnected?: () => void;
  canOpenBotProviders?: boolean;
  onOpenBotProviders?: () => void;
  canCreateGroup?: boolean;
  onOpenGroups?: () => void;
  /** The settings screens, when the page has them. */
  onOpenSettings?: () => void;
  /** The support hours dialog, when the page has it (a bot code preselects its line). */
  onOpenWorkingHours?: (botCode?: string) => void;
  /** The site widget editor, when the page has it; its closing should emit "dezavu:setup:changed". */
  onOpenSiteWidget?: () => void;
  asMenu?: boolean;
  autoOpen?: boolean;
}

type DialogName = 'connect' | 'apps' | null;

function Item({
  icon,
  label,
  onSelect,
  data,
}: {
  icon: ReactNode;
  label: string;
  onSelect: () => void;
  data?: string;
}) {
  return (
    <DropdownMenuItem className="qz-staff-menu__item" onSelect={onSelect} {...(data ? { [data]: '' } : {})}>
      <span className="qz-staff-menu__icon" aria-hidden="true">
        {icon}
      </span>
      {label}
    </DropdownMenuItem>
  );
}

export function ChatListStaffActions(props: ChatListStaffActionsProps) {
  const { onChannelConnected, onOpenWorkingHours, autoOpen = false } = props;
  const [open, setOpen] = useState(autoOpen);
  const [dialog, setDialog] = useState<DialogName>(null);
  const [asked, setAsked] = useState<{ connect: boolean; apps: boolean }>({ connect: false, apps: false });

  useEffect(() => {
    if (autoOpen) setOpen(true);
  }, [autoOpen]);

  useEffect(() => {
    const changed = () => onChannelConnected?.();
    const hours = (event: Event) => {
      const code = scalarText(asRecord((event as CustomEvent<unknown>).detail)?.botCode);
      onOpenWorkingHours?.(code || undefined);
    };
    window.addEventListener(SETUP_CHANGED_EVENT, changed);
    window.addEventListener(WORKING_HOURS_EVENT, hours);
    return () => {
      window.removeEventListener(SETUP_CHANGED_EVENT, changed);
      window.removeEventListener(WORKING_HOURS_EVENT, hours);
    };
  }, [onChannelConnected, onOpenWorkingHours]);

  const show = (name: 'connect' | 'apps') => {
    setAsked((current) => ({ ...current, [name]: true }));
    setDialog(name);
  };
  const title = props.asMenu ? T.menu : T.more;
  const size = 17;
  return (
    <>
      <DropdownMenu open={open} onOpenChange={setOpen}>
        <DropdownMenuTrigger asChild>
          <button
            type="button"
            className="qz-list-head__icon-btn qz-staff-menu__trigger"
            title={title}
            aria-label={title}
            data-qzchat-chat-list-more-trigger=""
          >
            {props.asMenu ? <Menu size={18} aria-hidden="true" /> : <MoreHorizontal size={18} aria-hidden="true" />}
          </button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align={props.asMenu ? 'start' : 'end'} className="qz-staff-menu">
          {props.onOpenSettings ? (
            <>
              <Item icon={<Settings size={size} />} label={T.settings} onSelect={props.onOpenSettings} />
              <DropdownMenuSeparator />
            </>
          ) : null}
          <Item
            icon={<Cable size={size} />}
            label={T.connect}
            data="data-qzchat-channel-connect-trigger"
            onSelect={() => show('connect')}
          />
          {props.canOpenBotProviders && props.onOpenBotProviders ? (
            <Item
              icon={<Bot size={size} />}
              label={T.bots}
              data="data-qzchat-bot-providers-trigger"
              onSelect={props.onOpenBotProviders}
            />
          ) : null}
          {onOpenWorkingHours ? (
            <Item
              icon={<Headset size={size} />}
              label={T.support}
              data="data-qzchat-working-hours-trigger"
              onSelect={() => onOpenWorkingHours()}
            />
          ) : null}
          {props.canCreateGroup && props.onOpenGroups ? (
            <Item icon={<Users size={size} />} label={T.groups} onSelect={props.onOpenGroups} />
          ) : null}
          <Item icon={<CalendarClock size={size} />} label={T.planner} onSelect={props.onOpenPlanner} />
          <DropdownMenuSeparator />
          {props.onOpenSiteWidget ? (
            <Item
              icon={<LayoutGrid size={size} />}
              label={T.siteWidget}
              data="data-qzchat-site-widget-trigger"
              onSelect={props.onOpenSiteWidget}
            />
          ) : null}
          <Item
            icon={<MonitorSmartphone size={size} />}
            label={T.apps}
            data="data-qzchat-apps-trigger"
            onSelect={() => show('apps')}
          />
        </DropdownMenuContent>
      </DropdownMenu>
      <Suspense fallback={null}>
        {asked.connect ? (
          <QzChannelConnectDialog
            open={dialog === 'connect'}
            onOpenChange={(next) => setDialog(next ? 'connect' : null)}
            {...CONNECT_MENU_OPTIONS}
            onConnected={() => {
              window.dispatchEvent(new CustomEvent(SETUP_CHANGED_EVENT));
            }}
          />
        ) : null}
        {asked.apps ? (
          <AppsDownloadDialog open={dialog === 'apps'} onOpenChange={(next) => setDialog(next ? 'apps' : null)} />
        ) : null}
      </Suspense>
    </>
  );
}

export default ChatListStaffActions;
