// The staff menu of the chat list: the settings screens, connecting a messenger, the bots' providers, support
// hours, groups, the publication planner, the site widget and the chat app. It refreshes the list on
// "dezavu:setup:changed" and opens support hours on "qz:chat:working-hours".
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
import type { ConnectionResult } from '../../tolvane/widgets/QzChannelConnect/types';
import { useAppSelector } from '../../store/hooks';
import {
  useLeftScreens,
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
const WorkingHoursDialog = lazy(() =>
  import('../WorkingHours/WorkingHoursDialog').then((module) => ({ default: module.WorkingHoursDialog })),
);
const ChatSiteWidgetDialog = lazy(() =>
  import('../ChatSiteWidget/ChatSiteWidgetDialog').then((module) => ({ default: module.ChatSiteWidgetDialog })),
);
const ChannelOperatorToggle = lazy(() =>
  import('../Settings/ChannelOperatorToggle').then((module) => ({ default: module.ChannelOperatorToggle })),
);

export interface ChatListStaffActionsProps {
  onOpenPlanner: () => void;
  onChannelConnected?: () => void;
  canOpenBotProviders?: boolean;
  onOpenBotProviders?: () => void;
  canCreateGroup?: boolean;
  onOpenGroups?: () => void;
  asMenu?: boolean;
  autoOpen?: boolean;
}

type DialogName = 'connect' | 'apps' | 'widget' | null;
type Lazy = 'connect' | 'apps' | 'widget';
const emitSetupChanged = () => window.dispatchEvent(new CustomEvent(SETUP_CHANGED_EVENT));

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
  const { onChannelConnected, autoOpen = false } = props;
  const { push } = useLeftScreens();
  const admin = useAppSelector((state) => state.chatInit.role) === 'admin';
  const [open, setOpen] = useState(autoOpen);
  const [dialog, setDialog] = useState<DialogName>(null);
  const [asked, setAsked] = useState<Record<Lazy, boolean>>({ connect: false, apps: false, widget: false });
  // The support hours dialog lives while shown; null is "closed", '' is "open without a line".
  const [hoursBot, setHoursBot] = useState<string | null>(null);

  useEffect(() => {
    if (autoOpen) setOpen(true);
  }, [autoOpen]);

  useEffect(() => {
    const changed = () => onChannelConnected?.();
    const hours = (event: Event) => {
      const code = scalarText(asRecord((event as CustomEvent<unknown>).detail)?.botCode);
      setHoursBot(code);
    };
    window.addEventListener(SETUP_CHANGED_EVENT, changed);
    window.addEventListener(WORKING_HOURS_EVENT, hours);
    return () => {
      window.removeEventListener(SETUP_CHANGED_EVENT, changed);
      window.removeEventListener(WORKING_HOURS_EVENT, hours);
    };
  }, [onChannelConnected]);

  const show = (name: Lazy) => {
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
          <Item icon={<Settings size={size} />} label={T.settings} onSelect={() => push({ id: 'settings' })} />
          <DropdownMenuSeparator />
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
          <Item
            icon={<Headset size={size} />}
            label={T.support}
            data="data-qzchat-working-hours-trigger"
            onSelect={() => setHoursBot('')}
          />
          {props.canCreateGroup && props.onOpenGroups ? (
            <Item icon={<Users size={size} />} label={T.groups} onSelect={props.onOpenGroups} />
          ) : null}
          <Item icon={<CalendarClock size={size} />} label={T.planner} onSelect={props.onOpenPlanner} />
          <DropdownMenuSeparator />
          <Item
            icon={<LayoutGrid size={size} />}
            label={T.siteWidget}
            data="data-qzchat-site-widget-trigger"
            onSelect={() => show('widget')}
          />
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
            onConnected={emitSetupChanged}
            renderConnected={(result: ConnectionResult) => <OperatorSwitch result={result} admin={admin} />}
          />
        ) : null}
        {asked.widget ? (
          <ChatSiteWidgetDialog
            open={dialog === 'widget'}
            onOpenChange={(next) => {
              setDialog(next ? 'widget' : null);
              if (!next) emitSetupChanged();
            }}
          />
        ) : null}
        {hoursBot !== null ? (
          <WorkingHoursDialog key={hoursBot} initialBotCode={hoursBot || null} onClose={() => setHoursBot(null)} />
        ) : null}
        {asked.apps ? (
          <AppsDownloadDialog open={dialog === 'apps'} onOpenChange={(next) => setDialog(next ? 'apps' : null)} />
        ) : null}
      </Suspense>
    </>
  );
}

/** The wizard's success view: operator mode of the new channel, switched on at once. */
function OperatorSwitch({ result, admin }: { result: ConnectionResult; admin: boolean }) {
  const uuid = result.connectorUuid.trim();
  if (!uuid) return null;
  return (
    <Suspense fallback={null}>
      <ChannelOperatorToggle uuid={uuid} initial={false} enableNow inheritPalette assumeAllowed={admin} />
    </Suspense>
  );
}

export default ChatListStaffActions;
