// The right-hand pane of the chat page: the open conversation's column (header, bars, timeline, composer,
// overlays) and, beside it, its side panel; the error and empty states; the list auto-collapse for lack of room.
import { EVENTS } from '../../platform/texts';
import { Loader2, MessageCircle, X } from 'lucide-react';
import {
  lazy,
  Suspense,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type ReactNode,
} from 'react';
import { participantDisplayNameOf } from '../../api/decoders/chat';
import { windowPreviewOf } from '../../api/decoders/chatWindow';
import { channelHealthOf } from '../../api/decoders/conversationStatus';
import type { AnyRecord } from '../../api/records';
import { emitSidebarTab, DESKTOP_EVENTS } from '../../platform/events/desktopEvents';
import { getChat, resetChat } from '../../store/chatSlice';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { Button, cn } from '../../tolvane/ui';
import { CallbackFeedbackLayer } from '../BotKeyboards';
import { BotStartComposer, composerFileDrop } from '../ChatInput';
import { MiniAppLayer } from '../MiniApp';
import { currentChatRoute, writeRouteHash } from '../../routes';
import { MessageTagPicker, MessageTagsButton, MessageTagsProvider } from '../MessageTags';
import { ChatWindowHeader } from '../ChatWindowHeader';
import type { SidebarRequest } from '../UserSidebar';
import { ChatFileDropOverlay } from './ChatFileDropOverlay';
import { ChatScrollProvider } from '../ChatScroll';
import { MessageSelectionProvider, SelectionHeader, SelectionMenu } from '../MessageSelection';
import { PinnedMessagesBar } from '../PinnedMessages';
import { MessageCommentsLayer, MessageCommentsProvider } from '../MessageComments';
import { DebugTraceHost } from '../../modules/AnswerDebug';
import { CallRecordingStrip, ChannelHealthNotice, HandlingBar } from '../ConversationStrips';
import { isSelfChatWindow, useChatWindowData, type ChatWindowData } from './chatWindowData';
import { clampSidebarWidth, LIST_DRAG_QUIET_MS, LIST_WIDTH, listCollapseDecision, NARROW_QUERY } from './layout';
import { SidebarResizeHandle } from './SidebarResizeHandle';
import { CHAT_WINDOW_TEXTS as T } from './texts';
import { useWatchTouch } from './useWatchTouch';
import './chatWindow.css';

const loadChatMessages = () => import('../ChatMessages');
const ChatMessages = lazy(loadChatMessages);
const UserSidebar = lazy(() => import('../UserSidebar'));
const PREFETCH_MS = 180;
export const OPEN_MODULE_EVENT = EVENTS.openModule;

export interface ChatWindowProps {
  variant?: 'default' | 'desktop';
  desktopSidebarWidth?: number;
  onDesktopSidebarWidthChange?: (width: number) => void;
  desktopListWidth?: number;
  desktopListCollapsed?: boolean;
  onDesktopListAutoCollapse?: () => void;
  onDesktopListAutoRestore?: () => void;
  onDesktopShowList?: () => void;
  runtimeSurface?: 'desktop' | 'web';
  /** Files dropped onto the chat; by default they go to the composer's file channel. */
  onFilesDropped?: (files: File[]) => void;
  /** Shown under the desktop empty state (the page places the appearance picker there for now). */
}

function useMediaQuery(query: string): boolean {
  const read = () => typeof window.matchMedia === 'function' && window.matchMedia(query).matches;
  const [matches, setMatches] = useState(read);
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return undefined;
    const list = window.matchMedia(query);
    const onChange = () => setMatches(list.matches);
    onChange();
    list.addEventListener('change', onChange);
    return () => list.removeEventListener('change', onChange);
  }, [query]);
  return matches;
}

/** The address bar records the open chat (only in URL state mode; the message part stays for the same chat). */
function useRouteRecord(chatId: string) {
  useEffect(() => {
    if (!chatId) return;
    const route = currentChatRoute();
    if (route.kind === 'chat' && route.address === chatId) return;
    writeRouteHash({ kind: 'chat', address: chatId, messageId: null, tab: null, via: null });
  }, [chatId]);
}

/** The conversation's jump contract and its comments state, around the column and the side panel. */
function ConversationScope({ children }: { children: ReactNode }) {
  return (
    <ChatScrollProvider>
      <MessageCommentsProvider>{children}</MessageCommentsProvider>
    </ChatScrollProvider>
  );
}

function Slot({ name, className, children }: { name: string; className?: string; children?: ReactNode }) {
  return (
    <div className={cn('qz-chat-window__slot', className)} data-qzchat-slot={name}>
      {children}
    </div>
  );
}

export function ChatWindowError({
  message,
  onClose,
  onRetry,
}: {
  message: string;
  onClose: () => void;
  onRetry: () => void;
}) {
  return (
    <div
      className="qz-chat-window__state qz-chat-window__state--error"
      role="alert"
      data-qzchat-target="chat-window-error"
    >
      <button type="button" className="qz-chat-window__close" aria-label={T.close} title={T.close} onClick={onClose}>
        <X size={18} />
      </button>
      <div className="qz-chat-window__state-card">
        <h2 className="qz-chat-window__state-title">{T.errorTitle}</h2>
        <p className="qz-chat-window__state-text">{message || T.errorFallback}</p>
        <Button type="button" onClick={onRetry}>
          {T.retry}
        </Button>
      </div>
    </div>
  );
}

export function ChatWindowEmptyState({
  variant,
  listCollapsed,
  onShowList,
}: {
  variant: 'default' | 'desktop';
  listCollapsed: boolean;
  onShowList?: () => void;
}) {
  const serverIcon = useAppSelector((state) => state.chatInit.serverIcon);
  if (variant !== 'desktop') {
    return (
      <div className="qz-chat-window__state" data-qzchat-target="chat-window-empty">
        <p className="qz-chat-window__state-title">{T.emptyTitle}</p>
      </div>
    );
  }
  return (
    <div className="qz-chat-window__state" data-qzchat-target="chat-window-empty">
      <div className="qz-chat-window__state-card">
        <span className="qz-chat-window__empty-icon" aria-hidden="true">
          {serverIcon ? <img src={serverIcon} alt="" /> : <MessageCircle size={34} strokeWidth={1.6} />}
        </span>
        <h2 className="qz-chat-window__state-title">{T.emptyTitle}</h2>
        <p className="qz-chat-window__state-text">{T.emptyText}</p>
        <p className="qz-chat-window__hint">
          <kbd>Ctrl/Cmd</kbd> + <kbd>K</kbd> — поиск по чатам
        </p>
        {listCollapsed && onShowList ? (
          <Button type="button" variant="outline" onClick={onShowList}>
            {T.showList}
          </Button>
        ) : null}
      </div>
    </div>
  );
}

function MessagesFallback() {
  return (
    <div className="qz-chat-window__messages-loading" role="status">
      <Loader2 className="qz-chat-window__spin" size={20} aria-hidden="true" />
      <span>{T.loadingMessages}</span>
    </div>
  );
}

export function SidebarSkeleton() {
  return (
    <div className="qz-chat-sidebar-skeleton" aria-hidden="true" data-qzchat-target="sidebar-skeleton">
      <span className="qz-chat-sidebar-skeleton__avatar" />
      <span className="qz-chat-sidebar-skeleton__line qz-chat-sidebar-skeleton__line--title" />
      <span className="qz-chat-sidebar-skeleton__line" />
      {Array.from({ length: 4 }, (_, index) => (
        <span key={index} className="qz-chat-sidebar-skeleton__row" />
      ))}
    </div>
  );
}

/** Title and subtitle of the previous chat's profile card while the next chat loads. */
export function stalePreviewOf(record: AnyRecord | null, meta: AnyRecord | null) {
  const preview = windowPreviewOf(record, meta);
  if (preview.group) {
    return { title: preview.title || T.group, subtitle: T.groupSubtitle(preview.count), group: true };
  }
  const title =
    (preview.person ? participantDisplayNameOf(preview.person) : '') ||
    (preview.ownBot ? preview.botChatName || preview.ownBot : '') ||
    T.chat;
  return { title, subtitle: preview.online ? T.privateOnline : T.privateOffline, group: false };
}

function StaleSidebarPreview({ record, meta }: { record: AnyRecord | null; meta: AnyRecord | null }) {
  const preview = stalePreviewOf(record, meta);
  return (
    <div className="qz-chat-sidebar-stale" data-qzchat-target="sidebar-stale">
      <div className="qz-chat-sidebar-stale__progress" />
      <div className="qz-chat-sidebar-stale__tabs">
        <span>{T.tabAttachments}</span>
        <span>{T.tabProfile}</span>
        {preview.group ? <span>{T.tabGroup}</span> : null}
      </div>
      <div className="qz-chat-sidebar-stale__card">
        <span className="qz-chat-sidebar-skeleton__avatar" />
        <strong>{preview.title}</strong>
        <span>{preview.subtitle}</span>
      </div>
      {Array.from({ length: 3 }, (_, index) => (
        <span key={index} className="qz-chat-sidebar-skeleton__row" />
      ))}
    </div>
  );
}

/** Whether the side panel is open, and the request that opened it (the panel takes it when it mounts). */
interface SidebarState {
  open: boolean;
  request: SidebarRequest | null;
}

function moduleOf(event: Event): string {
  const detail = (event as CustomEvent<unknown>).detail;
  const name = typeof detail === 'object' && detail !== null ? (detail as { module?: unknown }).module : undefined;
  return typeof name === 'string' ? name.trim() : '';
}

/** What the side panel shows until its content is there, with the panel's close. */
function SidebarPlaceholder({ onClose, children }: { onClose: () => void; children: ReactNode }) {
  return (
    <>
      <div className="qz-chat-window__sidebar-bar">
        <button
          type="button"
          className="qz-chat-window__sidebar-close"
          aria-label={T.closeSidebar}
          title={T.closeSidebar}
          onClick={onClose}
        >
          <X size={16} aria-hidden="true" />
        </button>
      </div>
      {children}
    </>
  );
}

/** The side panel's container: the skeleton, the previous chat's preview, or the panel itself. */
function SidebarContainer({
  data,
  narrow,
  style,
  request,
  onClose,
}: {
  data: ChatWindowData;
  narrow: boolean;
  style: CSSProperties | undefined;
  request: SidebarRequest | null;
  onClose: () => void;
}) {
  const skeleton = (
    <SidebarPlaceholder onClose={onClose}>
      <SidebarSkeleton />
    </SidebarPlaceholder>
  );
  return (
    <aside
      className={cn('qz-chat-window__sidebar', narrow && 'qz-chat-window__sidebar--overlay')}
      style={style}
      data-qzchat-target="chat-sidebar"
      aria-label={T.sidebar}
    >
      {data.showSidebarSkeleton ? (
        skeleton
      ) : data.isSidebarStale ? (
        <SidebarPlaceholder onClose={onClose}>
          <StaleSidebarPreview record={data.sidebarData} meta={data.sidebarMeta} />
        </SidebarPlaceholder>
      ) : (
        <Suspense fallback={skeleton}>
          <UserSidebar
            data={data.sidebarData}
            modeData={data.sidebarModeData as AnyRecord | null}
            isOverlay={narrow}
            onRequestClose={onClose}
            request={request}
          />
        </Suspense>
      )}
    </aside>
  );
}

function useSidebarEvents(
  desktop: boolean,
  data: ChatWindowData,
  selfChat: boolean,
  setSidebar: (fn: (was: SidebarState) => SidebarState) => void,
) {
  const allowed = useRef(false);
  allowed.current = !!data.chatData && !selfChat;
  useEffect(() => {
    const timers: ReturnType<typeof setTimeout>[] = [];
    const toggle = () => {
      if (allowed.current) setSidebar((was) => ({ open: !was.open, request: null }));
    };
    const openProfile = () => {
      if (!allowed.current) return;
      setSidebar((was) => (was.open ? was : { open: true, request: { tab: 'profile' } }));
      timers.push(setTimeout(() => emitSidebarTab('profile'), 60));
    };
    const openModule = (event: Event) => {
      if (!allowed.current) return;
      const name = moduleOf(event);
      setSidebar((was) => (was.open ? was : { open: true, request: name ? { module: name } : null }));
    };
    if (desktop) {
      window.addEventListener(DESKTOP_EVENTS.toggleChatSidebar, toggle);
      window.addEventListener(DESKTOP_EVENTS.openProfile, openProfile);
    }
    window.addEventListener(OPEN_MODULE_EVENT, openModule);
    return () => {
      timers.forEach(clearTimeout);
      window.removeEventListener(DESKTOP_EVENTS.toggleChatSidebar, toggle);
      window.removeEventListener(DESKTOP_EVENTS.openProfile, openProfile);
      window.removeEventListener(OPEN_MODULE_EVENT, openModule);
    };
  }, [desktop, setSidebar]);
}

/** Whether the side panel is open (never for a self chat, which closes it) and what opened it. */
function useSidebarState(desktop: boolean, data: ChatWindowData, selfChat: boolean) {
  const [sidebar, setSidebar] = useState<SidebarState>({ open: false, request: null });
  useSidebarEvents(desktop, data, selfChat, setSidebar);
  const toggleSidebar = useCallback(() => setSidebar((was) => ({ open: !was.open, request: null })), []);
  const closeSidebar = useCallback(() => setSidebar({ open: false, request: null }), []);
  useEffect(() => {
    if (selfChat && sidebar.open) closeSidebar();
  }, [selfChat, sidebar.open, closeSidebar]);
  return { sidebar, sidebarOpen: sidebar.open && !selfChat, toggleSidebar, closeSidebar };
}

/** Collapses the chat list beside the window when the conversation lacks room, and restores it. */
function useListAutoCollapse(
  element: HTMLElement | null,
  enabled: boolean,
  sidebarOpen: boolean,
  listWidth: number,
  listCollapsed: boolean,
  onCollapse?: () => void,
  onRestore?: () => void,
) {
  const listChangedAt = useRef(-Infinity);
  const lastListWidth = useRef(listWidth);
  if (lastListWidth.current !== listWidth) {
    lastListWidth.current = listWidth;
    listChangedAt.current = performance.now();
  }
  const latest = useRef({ sidebarOpen, listWidth, listCollapsed, onCollapse, onRestore });
  latest.current = { sidebarOpen, listWidth, listCollapsed, onCollapse, onRestore };

  const check = useCallback((width: number) => {
    const now = latest.current;
    const decision = listCollapseDecision({
      width,
      sidebarOpen: now.sidebarOpen,
      listWidth: now.listWidth,
      listCollapsed: now.listCollapsed,
      listDragging: performance.now() - listChangedAt.current < LIST_DRAG_QUIET_MS,
    });
    if (decision === 'collapse') now.onCollapse?.();
    else if (decision === 'restore') now.onRestore?.();
  }, []);

  useLayoutEffect(() => {
    if (!enabled || !element) return undefined;
    check(element.getBoundingClientRect().width);
    if (typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver((entries) => {
      for (const entry of entries) check(entry.contentRect.width);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [enabled, element, check]);

  // The side panel opening or closing changes what is needed without changing the measured width.
  useEffect(() => {
    if (enabled && element) check(element.getBoundingClientRect().width);
  }, [enabled, element, check, sidebarOpen]);
}

export function ChatWindow({
  variant = 'default',
  desktopSidebarWidth = 400,
  onDesktopSidebarWidthChange,
  desktopListWidth = LIST_WIDTH.default,
  desktopListCollapsed = false,
  onDesktopListAutoCollapse,
  onDesktopListAutoRestore,
  onDesktopShowList,
  onFilesDropped,
}: ChatWindowProps) {
  const dispatch = useAppDispatch();
  const data = useChatWindowData();
  const desktop = variant === 'desktop';
  const narrow = useMediaQuery(NARROW_QUERY);
  const [root, setRoot] = useState<HTMLDivElement | null>(null);
  const [column, setColumn] = useState<HTMLDivElement | null>(null);
  const selfChat = isSelfChatWindow(data.chatData ?? data.sidebarData, data.sidebarMeta);
  const sidebarWidth = clampSidebarWidth(desktopSidebarWidth);
  const { sidebar, sidebarOpen, toggleSidebar, closeSidebar } = useSidebarState(desktop, data, selfChat);

  useWatchTouch(data.chatId);
  useRouteRecord(data.chatId);
  // The timeline's code is fetched shortly after mount, before a chat needs it.
  useEffect(() => {
    const timer = setTimeout(() => void loadChatMessages().catch(() => undefined), PREFETCH_MS);
    return () => clearTimeout(timer);
  }, []);

  useListAutoCollapse(
    root,
    desktop && !narrow,
    sidebarOpen,
    desktopListWidth,
    desktopListCollapsed,
    onDesktopListAutoCollapse,
    onDesktopListAutoRestore,
  );

  const retry = useCallback(() => void dispatch(getChat({ session_id: data.chatId })), [dispatch, data.chatId]);
  const close = useCallback(() => void dispatch(resetChat()), [dispatch]);

  let content: ReactNode;
  if (data.chatStatus === 'error') {
    content = (
      <>
        <ChatWindowError message={data.error?.message ?? ''} onClose={close} onRetry={retry} />
        <Slot name="callback-feedback" className="qz-chat-window__slot--layer">
          <CallbackFeedbackLayer />
        </Slot>
      </>
    );
  } else if (!data.chatData) {
    content = (
      <>
        <ChatWindowEmptyState variant={variant} listCollapsed={desktopListCollapsed} onShowList={onDesktopShowList} />
        <Slot name="callback-feedback" className="qz-chat-window__slot--layer">
          <CallbackFeedbackLayer />
        </Slot>
      </>
    );
  } else {
    const sessionId = data.sessionId;
    const sidebarStyle = desktop
      ? ({ '--qzchat-desktop-sidebar-width': `${sidebarWidth}px` } as CSSProperties)
      : undefined;
    const conversation = (
      <MessageTagsProvider sessionId={sessionId}>
        <ConversationScope>
          <div
            ref={setColumn}
            className="qz-chat-window__column"
            data-qzchat-target="chat-column"
            data-session-id={sessionId}
            data-chat-loading={data.chatStatus === 'loading' ? 'true' : undefined}
          >
            <div className="qz-chat-window__slot qz-chat-window__slot--header" data-qzchat-slot="header">
              <ChatWindowHeader
                data={data.chatData}
                sessionId={sessionId}
                isNarrow={narrow}
                isDesktop={desktop}
                isSidebarOpen={sidebarOpen}
                onToggleSidebar={selfChat ? undefined : toggleSidebar}
              >
                <MessageTagsButton />
              </ChatWindowHeader>
            </div>
            <PinnedMessagesBar sessionId={sessionId} />
            <Slot name="call-recording">
              <CallRecordingStrip sessionKey={sessionId} />
            </Slot>
            <Slot name="channel-health">
              <ChannelHealthNotice health={channelHealthOf(data.chatData)} />
            </Slot>
            <Slot name="handling">
              <HandlingBar />
            </Slot>
            <div className="qz-chat-window__timeline">
              <Suspense fallback={<MessagesFallback />}>
                <ChatMessages key={sessionId} sessionId={sessionId} />
              </Suspense>
            </div>
            <Slot name="callback-feedback" className="qz-chat-window__slot--layer">
              <CallbackFeedbackLayer />
              <MiniAppLayer sessionId={sessionId} />
            </Slot>
            <div className="qz-chat-window__composer" data-qzchat-composer-slot="true">
              <BotStartComposer chatData={data.chatData} sessionId={sessionId} isSelfChat={selfChat} />
            </div>
            <Slot name="selection-menu" className="qz-chat-window__slot--layer">
              <SelectionHeader />
              <SelectionMenu />
            </Slot>
            <MessageTagPicker />
            <ChatFileDropOverlay
              variant={desktop ? 'desktop' : 'default'}
              target={column}
              onFiles={(files) => (onFilesDropped ? onFilesDropped(files) : composerFileDrop.setValue(files))}
            />
            <div className="qz-chat-window__slot qz-chat-window__slot--layer" data-qzchat-slot="comments">
              <MessageCommentsLayer />
            </div>
            <Slot name="debug-trace" className="qz-chat-window__slot--layer">
              <DebugTraceHost />
            </Slot>
          </div>
          {desktop && sidebarOpen && onDesktopSidebarWidthChange ? (
            <SidebarResizeHandle width={sidebarWidth} onWidthChange={onDesktopSidebarWidthChange} />
          ) : null}
          {sidebarOpen ? (
            <SidebarContainer
              data={data}
              narrow={narrow}
              style={sidebarStyle}
              request={sidebar.request}
              onClose={closeSidebar}
            />
          ) : null}
        </ConversationScope>
      </MessageTagsProvider>
    );
    content = <MessageSelectionProvider sessionId={sessionId}>{conversation}</MessageSelectionProvider>;
  }

  return (
    <div
      ref={setRoot}
      className={cn('qz-chat-window', desktop && 'qz-chat-window--desktop')}
      data-qzchat-target="chat-window"
      data-chat-status={data.chatStatus}
      data-sidebar-open={sidebarOpen ? 'true' : undefined}
    >
      {content}
    </div>
  );
}
