// The selection's header: it covers the chat header while messages are selected, with the count on every action.
import { Copy, Download, Forward, Trash2, X } from 'lucide-react';
import type { ReactNode } from 'react';
import { ToneButton } from '../../tolvane/ui';
import { useMessageSelection } from './MessageSelectionProvider';
import { SELECTION_TEXTS as T } from './texts';
import './selection.css';

function Action(props: {
  label: string;
  title: string;
  icon: ReactNode;
  disabled: boolean;
  danger?: boolean;
  onClick: () => void;
}) {
  return (
    <ToneButton
      tone={props.danger ? 'danger' : 'ghost'}
      size="sm"
      className="qz-selection-header__action"
      aria-label={props.title}
      title={props.title}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      {props.icon}
      <span>{props.label}</span>
    </ToneButton>
  );
}

export function SelectionHeader() {
  const selection = useMessageSelection();
  if (!selection.active) return null;
  const n = selection.selectedCount;
  const busy = selection.submittingAction !== null;
  return (
    <div className="qz-selection-header" data-qzchat-selection-header="true" role="toolbar" aria-label={T.menuLabel}>
      <span className="qz-selection-header__count" aria-live="polite">
        {n}
      </span>
      <div className="qz-selection-header__actions">
        <Action
          label={T.forward(n)}
          title={T.forwardTitle}
          icon={<Forward size={15} aria-hidden="true" />}
          disabled={busy || !selection.canForwardSelected}
          onClick={selection.forwardSelected}
        />
        <Action
          label={T.copy(n)}
          title={T.copyTitle}
          icon={<Copy size={15} aria-hidden="true" />}
          disabled={busy || !selection.canCopySelected}
          onClick={() => void selection.copySelectedAsText()}
        />
        <Action
          label={selection.submittingAction === 'export' ? T.exporting : T.export(n)}
          title={T.exportTitle}
          icon={<Download size={15} aria-hidden="true" />}
          disabled={busy || !selection.canExportSelected}
          onClick={() => void selection.exportSelected()}
        />
        <Action
          label={selection.submittingAction === 'delete' ? T.removing : T.remove(n)}
          title={T.removeTitle}
          icon={<Trash2 size={15} aria-hidden="true" />}
          disabled={busy || !selection.canDeleteSelected}
          danger
          onClick={() => void selection.deleteSelected()}
        />
      </div>
      <Action
        label={T.cancel}
        title={T.cancelTitle}
        icon={<X size={15} aria-hidden="true" />}
        disabled={false}
        onClick={selection.cancelSelection}
      />
    </div>
  );
}
