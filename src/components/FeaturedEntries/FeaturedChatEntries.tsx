// Featured entries above the chat list: a strip of cards, or up to three stacked icons in the staff top bar.
import { Bot, MessageCircle, User, Users } from 'lucide-react';
import { useEffect, useRef, type CSSProperties } from 'react';
import { safeExternalUrl, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { resolveApiUrl } from '../../platform/runtime/chatRuntime';
import { cn } from '../../tolvane/ui';
import { featuredEntryRequest, initialsOf, widgetScopeOf, type FeaturedEntry } from './featuredModel';
import { FEATURED_TEXTS as T } from './texts';
import { useFeaturedEntries } from './useFeaturedEntries';
import './featured.css';

export interface FeaturedChatEntriesProps {
  variant?: 'strip' | 'header-stack';
  emptyListMode?: boolean;
  autoOpenEnabled?: boolean;
  startedChatKeys: string[];
  startedChatsReady: boolean;
  autoOpenBlocked: boolean;
  activeChatId: string;
  renderEntries?: boolean;
  widgetScope?: string | null;
  onBeforeOpen?: () => void;
  onItemsStateChange?: (hasEntries: boolean, resolved: boolean) => void;
}

function EntryFace({ entry }: { entry: FeaturedEntry }) {
  const src = entry.icon ? safeExternalUrl(resolveApiUrl(entry.icon), { schemes: WEB_LINK_SCHEMES }) : null;
  if (src) return <img className="qz-featured__icon" src={src} alt="" />;
  const initials = initialsOf(entry.title);
  if (initials) return <span className="qz-featured__icon qz-featured__initials">{initials}</span>;
  const Icon =
    entry.type === 'bot'
      ? Bot
      : entry.type === 'group' || entry.type === 'external_group'
        ? Users
        : entry.type === 'person' || entry.type === 'identity'
          ? User
          : MessageCircle;
  return (
    <span className="qz-featured__icon">
      <Icon size={20} aria-hidden="true" />
    </span>
  );
}

/** The strip shrinks as the list scrolls: its progress is written as a CSS variable. */
function useShrink(strip: React.RefObject<HTMLDivElement | null>, enabled: boolean) {
  useEffect(() => {
    const element = strip.current;
    if (!enabled || !element) return undefined;
    const root = element.closest('[data-qzchat-list-root="true"]');
    const body = root?.querySelector<HTMLElement>('[data-qzchat-chat-list-scroll="true"]');
    if (!body) return undefined;
    let frame = 0;
    let last = -1;
    const update = () => {
      frame = 0;
      const p = Math.min(1, Math.max(0, (body.scrollTop - 4) / 92));
      if (Math.abs(p - last) < 0.012 && last >= 0) return;
      last = p;
      element.style.setProperty('--qzchat-featured-shrink', p.toFixed(3));
      element.dataset.qzchatFeaturedShrink = p >= 0.98 ? 'small' : p > 0 ? 'shrinking' : 'large';
    };
    const onScroll = () => {
      if (!frame) frame = requestAnimationFrame(update);
    };
    update();
    body.addEventListener('scroll', onScroll, { passive: true });
    return () => {
      body.removeEventListener('scroll', onScroll);
      cancelAnimationFrame(frame);
    };
  }, [strip, enabled]);
}

export function FeaturedChatEntries(props: FeaturedChatEntriesProps) {
  const { variant = 'strip', emptyListMode = false, renderEntries = true } = props;
  const scope = widgetScopeOf(props.widgetScope);
  const { entries, resolved, open } = useFeaturedEntries({
    scope,
    autoOpenEnabled: props.autoOpenEnabled ?? true,
    startedChatKeys: props.startedChatKeys,
    startedChatsReady: props.startedChatsReady,
    autoOpenBlocked: props.autoOpenBlocked,
    activeChatId: props.activeChatId,
    onBeforeOpen: props.onBeforeOpen,
    onItemsStateChange: props.onItemsStateChange,
  });
  const strip = useRef<HTMLDivElement>(null);
  useShrink(strip, renderEntries && variant === 'strip' && entries.length > 0);
  if (!renderEntries) return null;
  if (!entries.length) {
    return emptyListMode && !resolved ? <p className="qz-featured__loading">{T.loading}</p> : null;
  }
  const shown = variant === 'header-stack' ? entries.slice(0, 3) : entries;
  return (
    <div
      ref={strip}
      className={cn('qz-featured', variant === 'header-stack' ? 'qz-featured--stack' : 'qz-featured--strip')}
      data-qzchat-featured-entries="true"
      data-qzchat-featured-layout={variant === 'header-stack' ? 'header-stack' : 'horizontal'}
      data-qzchat-featured-shrink="large"
      role="list"
      aria-label={T.label}
      style={{ '--qzchat-featured-shrink': 0 } as CSSProperties}
    >
      {shown.map((entry, index) => {
        const title = entry.title || T.untitled;
        const label = entry.description ? `${title}. ${entry.description}` : title;
        return (
          <div role="listitem" key={entry.id || index}>
            <button
              type="button"
              className="qz-featured__card"
              title={title}
              aria-label={label}
              disabled={featuredEntryRequest(entry) === null}
              data-qzchat-featured-id={entry.id}
              onClick={() => open(entry)}
            >
              <EntryFace entry={entry} />
              {variant === 'strip' ? (
                <span className="qz-featured__title">{title}</span>
              ) : (
                <span className="qz-featured__title qz-featured__meta" aria-hidden="true">
                  {title}
                </span>
              )}
            </button>
          </div>
        );
      })}
    </div>
  );
}

/** The same component under its other name. */
export const Contacts = FeaturedChatEntries;
