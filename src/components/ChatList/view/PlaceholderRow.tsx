// A grey stand-in for a row while the list loads.
import { cn } from '../../../tolvane/ui';

export function PlaceholderRow({ compact = false }: { compact?: boolean }) {
  return (
    <div className={cn('qz-chat-row-skeleton', compact && 'qz-chat-row-skeleton--compact')} aria-hidden="true">
      <span className="qz-chat-row-skeleton__avatar" />
      {compact ? null : (
        <span className="qz-chat-row-skeleton__lines">
          <span className="qz-chat-row-skeleton__line qz-chat-row-skeleton__line--title" />
          <span className="qz-chat-row-skeleton__line" />
        </span>
      )}
    </div>
  );
}
