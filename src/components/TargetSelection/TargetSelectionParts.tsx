// The chat list's header and bottom bar while it picks targets: what is being sent, the search and the view
// switch, the count of chosen chats and the submit.
import { CalendarClock, Loader2, Search, Send, X } from 'lucide-react';
import { Input } from '../../tolvane/ui/fields';
import { ToneButton } from '../../tolvane/ui/buttons';
import { activeFlowOf, type TargetSelection } from './useTargetSelection';
import { TARGET_TEXTS as T } from './targetTexts';
import './targetSelection.css';

export interface TargetSelectionHeaderProps {
  selection: TargetSelection;
  q: string;
  onSearch: (q: string) => void;
}

export function TargetSelectionHeader({ selection, q, onSearch }: TargetSelectionHeaderProps) {
  const { submitting } = activeFlowOf(selection);
  return (
    <div className="qz-target-head" data-qzchat-target-selection="header">
      <div className="qz-target-head__top">
        <div className="qz-target-head__what">
          <h2 className="qz-target-head__title">{selection.selectionTitle}</h2>
          <p className="qz-target-head__preview">{selection.selectionPreview}</p>
          {selection.scheduledSelectionDate ? (
            <span className="qz-target-head__date">
              <CalendarClock size={13} aria-hidden="true" />
              {selection.scheduledSelectionDate}
            </span>
          ) : null}
        </div>
        <button
          type="button"
          className="qz-target-head__cancel"
          title={T.cancel}
          aria-label={T.cancel}
          onClick={selection.cancelSelectionMode}
        >
          <X size={18} aria-hidden="true" />
        </button>
      </div>
      <div className="qz-target-head__search">
        <Search size={15} aria-hidden="true" />
        <Input
          type="search"
          value={q}
          placeholder={T.search}
          aria-label={T.search}
          disabled={submitting}
          onChange={(event) => onSearch(event.target.value)}
        />
      </div>
    </div>
  );
}

export function TargetSelectionBar({ selection }: { selection: TargetSelection }) {
  const { batch, submit, submitting } = activeFlowOf(selection);
  if (!selection.selectionModeActive || selection.selectedCount === 0) return null;
  return (
    <div className="qz-target-bar" data-qzchat-target-selection="bar">
      <span className="qz-target-bar__count" aria-live="polite">
        {T.selected(selection.selectedCount)}
      </span>
      <ToneButton
        tone="primary"
        size="md"
        disabled={submitting}
        aria-busy={submitting || undefined}
        onClick={() => void submit()}
      >
        {submitting ? (
          <Loader2 className="qz-target-spin" size={16} aria-hidden="true" />
        ) : batch ? (
          <CalendarClock size={16} aria-hidden="true" />
        ) : (
          <Send size={16} aria-hidden="true" />
        )}
        {batch ? T.schedule : T.send}
      </ToneButton>
    </div>
  );
}
