// The collapsed header's filters button: says whether a channel is filtered and how many channels have problems,
// and takes the list back to its top, where the filters are.
import { SlidersHorizontal } from 'lucide-react';
import { cn } from '../../tolvane/ui';
import { HEADER_TEXTS as T } from './texts';

export interface ChatListFiltersButtonProps {
  filtered: boolean;
  problems: number;
}

export function ChatListFiltersButton({ filtered, problems }: ChatListFiltersButtonProps) {
  const title = `${filtered ? T.filtersApplied : T.filtersIdle}${problems > 0 ? T.filtersProblems(problems) : ''}`;
  const dot = problems > 0 ? 'problem' : filtered ? 'filtered' : null;
  return (
    <button
      type="button"
      className="qz-list-head__icon-btn qz-list-head__filters-btn"
      title={title}
      aria-label={title}
      data-qzchat-filters-button="true"
      onClick={(event) => {
        const root = event.currentTarget.closest('[data-qzchat-list-root]');
        root?.querySelector('[data-qzchat-chat-list-scroll]')?.scrollTo({ top: 0, behavior: 'smooth' });
      }}
    >
      <SlidersHorizontal size={18} aria-hidden="true" />
      {dot ? (
        <span className={cn('qz-list-head__filters-dot', `qz-list-head__filters-dot--${dot}`)} aria-hidden="true" />
      ) : null}
    </button>
  );
}
