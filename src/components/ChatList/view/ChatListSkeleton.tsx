// The column while the chat application starts: the title, the tabs and placeholder rows.
import { cn } from '../../../tolvane/ui';
import { PlaceholderRow } from './PlaceholderRow';
import { LIST_VIEW_TEXTS as T } from './texts';

export function ChatListSkeleton({ compact = false }: { compact?: boolean }) {
  return (
    <div className={cn('qz-chat-list', compact && 'qz-chat-list--compact')} data-qzchat-list-loading="true">
      {compact ? null : (
        <div className="qz-chat-list__header qz-chat-list__header--skeleton">
          <h2 className="qz-chat-list__title">{T.title}</h2>
          <div className="qz-chat-list__tabs" aria-hidden="true">
            {T.tabs.map((tab) => (
              <span key={tab} className="qz-chat-list__tab">
                {tab}
              </span>
            ))}
          </div>
        </div>
      )}
      <div className="qz-chat-list__scroll">
        {Array.from({ length: compact ? 8 : 10 }, (_, index) => (
          <PlaceholderRow key={index} compact={compact} />
        ))}
      </div>
    </div>
  );
}
