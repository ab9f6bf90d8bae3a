// The bar at the top of the chat window: back, the chat's identity with its status or typing line, and the chat's
// tools (bot mode, message tags, the actions menu).
import { ArrowLeft, Bookmark, PanelRight, Search } from 'lucide-react';
import { lazy, Suspense, type ReactNode } from 'react';
import { chatIdentityOf, groupParticipantNamesOf } from '../../api/decoders/chatIdentity';
import { getMyPersonId } from '../../api/person';
import type { AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import { asRecord } from '../../lib/object';
import { useAppSelector } from '../../store/hooks';
import { cn, UserAvatarWithStatus } from '../../tolvane/ui';
import { isChatListHiddenByUrl, useChatRole } from '../ChatList/view';
import { ChatSearchBar, SEARCH_TEXTS, useChatSearch } from '../ChatSearch';
import { BotModeControl } from './BotModeControl';
import { ChatCallButton } from './ChatCallButton';
import { statusLineOf } from './statusLine';
import { HEADER_TEXTS as T } from './texts';
import { useBackButton } from './useBackButton';
import { useTypingStatus } from './useTypingStatus';
import './ChatWindowHeader.css';

const ChatHeaderActionsMenu = lazy(() => import('./actions/ChatHeaderActionsMenu'));

export interface ChatWindowHeaderProps {
  data: AnyRecord | null;
  sessionId: string;
  isNarrow?: boolean;
  /** The desktop variant: the side panel has its toggle in the header. */
  isDesktop?: boolean;
  isSidebarOpen?: boolean;
  /** Opens or closes the side panel (absent for a self chat, which has none). */
  onToggleSidebar?: () => void;
  /** The tools after the bot mode (message tags, the actions menu). */
  children?: ReactNode;
}

/** The chat key the typing frames are matched against. */
function chatKeyOf(chatId: string, meta: AnyRecord | null, data: AnyRecord | null): string {
  if (chatId) return toSessionKey(chatId);
  const session = asRecord(data?.session);
  for (const place of [meta, data, session]) {
    const key = toSessionKey(place?.session_id ?? place?.session_key);
    if (key) return key;
  }
  return '';
}

export function ChatWindowHeader({
  data,
  sessionId,
  isNarrow = false,
  isDesktop = false,
  isSidebarOpen = false,
  onToggleSidebar,
  children,
}: ChatWindowHeaderProps) {
  const meta = useAppSelector((state) => state.chat.activeChatMeta) ?? null;
  const chatId = useAppSelector((state) => state.chat.chatId);
  const { isEmployee } = useChatRole();
  const identity = chatIdentityOf(data, meta, getMyPersonId());
  const typing = useTypingStatus(chatKeyOf(chatId, meta, data), identity.isGroup);
  const back = useBackButton();
  const searchAllowed = useAppSelector((state) => asRecord(state.chatAcl.features)?.search !== false);
  const search = useChatSearch(sessionId, searchAllowed);
  const status = typing || statusLineOf(identity, groupParticipantNamesOf(data));

  const onOpenSidebar = onToggleSidebar
    ? () => {
        if (!isSidebarOpen) onToggleSidebar();
      }
    : undefined;
  const sidebarLabel = isSidebarOpen ? T.closeSidebar : T.openSidebar;

  if (search.open) return <ChatSearchBar search={search} isNarrow={isNarrow} />;
  return (
    <header className={cn('qz-chat-header', isNarrow && 'qz-chat-header--narrow')} aria-label={T.header}>
      {isChatListHiddenByUrl() ? null : (
        <button
          type="button"
          className="qz-chat-header__icon-button qz-chat-header__back"
          aria-label={back.label}
          title={back.label}
          onClick={back.goBack}
        >
          <ArrowLeft size={18} aria-hidden="true" />
        </button>
      )}
      <div className="qz-chat-header__identity">
        {identity.isSelfChat ? (
          <span className="qz-chat-header__self-icon" aria-hidden="true">
            <Bookmark size={20} />
          </span>
        ) : (
          <UserAvatarWithStatus
            className="qz-chat-header__avatar"
            avatar={identity.avatarUrl || null}
            userName={identity.title}
            isOnline={identity.isOnline}
            aria-hidden="true"
          />
        )}
        <div className="qz-chat-header__text">
          <h2 className="qz-chat-header__title" title={identity.title}>
            {identity.title}
          </h2>
          <p
            className={cn(
              'qz-chat-header__status',
              typing && 'qz-chat-header__status--typing',
              !typing && identity.isOnline && !identity.isGroup && 'qz-chat-header__status--online',
            )}
            aria-live="polite"
          >
            {typing ? (
              <>
                {typing}
                <span className="qz-chat-header__dots" aria-hidden="true">
                  …
                </span>
              </>
            ) : (
              status
            )}
          </p>
        </div>
      </div>
      <div className="qz-chat-header__tools">
        <BotModeControl data={data} sessionId={sessionId} isEmployee={isEmployee} />
        {!identity.isGroup && !identity.isSelfChat ? <ChatCallButton data={data} /> : null}
        {searchAllowed ? (
          <button
            type="button"
            className="qz-chat-header__icon-button"
            aria-label={SEARCH_TEXTS.openButton}
            title={SEARCH_TEXTS.openButton}
            onClick={search.openSearch}
          >
            <Search size={18} aria-hidden="true" />
          </button>
        ) : null}
        {children}
        {isDesktop && onToggleSidebar ? (
          <button
            type="button"
            className="qz-chat-header__icon-button"
            aria-label={sidebarLabel}
            title={sidebarLabel}
            aria-pressed={isSidebarOpen}
            onClick={onToggleSidebar}
          >
            <PanelRight size={18} aria-hidden="true" />
          </button>
        ) : null}
        <Suspense fallback={null}>
          <ChatHeaderActionsMenu data={data} isNarrow={isNarrow} onOpenSidebar={onOpenSidebar} />
        </Suspense>
      </div>
    </header>
  );
}
