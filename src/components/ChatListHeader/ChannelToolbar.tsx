// The channel filter toolbar: one button per facet; a facet with several connections opens a menu of them.
import { Globe, Mail, MessageCircle, Phone, Send, ShoppingBag, Smartphone } from 'lucide-react';
import type { ReactNode } from 'react';
import { resolveApiUrl } from '../../platform/runtime/chatRuntime';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../tolvane/ui';
import type { ChannelFacet } from './headerModel';
import { HEADER_TEXTS as T } from './texts';

export interface ChannelToolbarProps {
  facets: ChannelFacet[];
  appliedType: string;
  appliedAccount: string;
  pendingKey: string;
  loading: boolean;
  onChoose: (type: string, account: string) => void;
}

function channelIcon(facet: ChannelFacet): ReactNode {
  if (facet.icon) {
    const src = resolveApiUrl(facet.icon);
    if (src) return <img src={src} alt="" width={18} height={18} />;
  }
  const channel = facet.channel.toLowerCase();
  const size = 18;
  if (channel === 'web' || channel === '') return <Globe size={size} aria-hidden="true" />;
  if (channel === 'email') return <Mail size={size} aria-hidden="true" />;
  if (channel.startsWith('telegram')) return <Send size={size} aria-hidden="true" />;
  if (channel === 'sms') return <Smartphone size={size} aria-hidden="true" />;
  if (channel === 'whatsapp') return <Phone size={size} aria-hidden="true" />;
  if (channel === 'avito') return <ShoppingBag size={size} aria-hidden="true" />;
  return <MessageCircle size={size} aria-hidden="true" />;
}

const unreadText = (n: number) => (n > 99 ? '99+' : String(n));

function FacetFace({ facet }: { facet: ChannelFacet }) {
  return (
    <>
      {channelIcon(facet)}
      {facet.unread_messages_count > 0 ? (
        <span className="qz-list-head__facet-badge" aria-label={T.channelUnread(facet.unread_messages_count)}>
          {unreadText(facet.unread_messages_count)}
        </span>
      ) : null}
    </>
  );
}

export function ChannelToolbar({
  facets,
  appliedType,
  appliedAccount,
  pendingKey,
  loading,
  onChoose,
}: ChannelToolbarProps) {
  return (
    <div className="qz-list-head__facets" role="toolbar" aria-label={T.channelToolbar}>
      {facets.map((facet) => {
        const active = appliedType === facet.key;
        const busy = loading && pendingKey === facet.key;
        const title = busy
          ? T.channelLoading(facet.title)
          : T.channelTitle(facet.title, facet.chats_count, facet.unread_messages_count);
        const disabled = busy || (facet.chats_count === 0 && !active);
        const className = cn('qz-list-head__facet', active && 'qz-list-head__facet--active');
        if (facet.connectors.length < 2) {
          return (
            <button
              key={facet.key}
              type="button"
              className={className}
              title={title}
              aria-label={T.channelLabel(facet.title)}
              aria-pressed={active}
              disabled={disabled}
              data-qzchat-facet={facet.key}
              onClick={() => (active ? onChoose('', '') : onChoose(facet.key, ''))}
            >
              <FacetFace facet={facet} />
            </button>
          );
        }
        return (
          <DropdownMenu key={facet.key}>
            <DropdownMenuTrigger asChild disabled={disabled}>
              <button
                type="button"
                className={className}
                title={title}
                aria-label={T.channelMenuLabel(facet.title)}
                data-qzchat-facet={facet.key}
              >
                <FacetFace facet={facet} />
              </button>
            </DropdownMenuTrigger>
            <DropdownMenuContent align="start">
              <DropdownMenuItem onSelect={() => onChoose(facet.key, '')}>
                {T.allConnections} · {facet.chats_count}
              </DropdownMenuItem>
              {facet.connectors.map((connector) => (
                <DropdownMenuItem
                  key={connector.channel_account_uuid}
                  data-active={active && appliedAccount === connector.channel_account_uuid ? '' : undefined}
                  onSelect={() => onChoose(facet.key, connector.channel_account_uuid)}
                >
                  {connector.title || connector.channel_account_uuid} · {connector.chats_count}
                </DropdownMenuItem>
              ))}
              {active ? (
                <>
                  <DropdownMenuSeparator />
                  <DropdownMenuItem onSelect={() => onChoose('', '')}>{T.clearFilter}</DropdownMenuItem>
                </>
              ) : null}
            </DropdownMenuContent>
          </DropdownMenu>
        );
      })}
    </div>
  );
}
