// A list of rich actions: buttons for the interactive ones (their status text beside them), plain labels for the
// rest.
import type { RichAction } from '../../../api/decoders/richMessage';
import { cn } from '../../../tolvane/ui';
import { actionStyleOf } from './actionModel';
import { RICH_TEXTS as T } from './texts';
import { useRichActionsContext } from './useRichActions';

function ActionButton({ action, listKey }: { action: RichAction; listKey: string }) {
  const api = useRichActionsContext();
  const status = api.statusOf(listKey, action);
  const locked = action.kind === 'approval' && api.approvalDone(listKey);
  return (
    <span className="qz-rich-action">
      <button
        type="button"
        className={cn('qz-rich-action__button', `qz-rich-action__button--${actionStyleOf(action)}`)}
        disabled={locked || status?.busy === true}
        aria-busy={status?.busy === true || undefined}
        data-rich-action={action.key}
        onClick={() => api.run(listKey, action)}
      >
        {status?.posting ? T.processing : action.label}
      </button>
      {status?.text ? (
        <span className={cn('qz-rich-action__status', !status.ok && 'qz-rich-action__status--failed')} role="status">
          {status.text}
        </span>
      ) : null}
    </span>
  );
}

export function RichActions({ actions, listKey }: { actions: readonly RichAction[]; listKey: string }) {
  if (actions.length === 0) return null;
  return (
    <div className="qz-rich-actions" role="group" aria-label={T.actions}>
      {actions.map((action, index) =>
        action.interactive ? (
          <ActionButton key={`${index}:${action.key}`} action={action} listKey={listKey} />
        ) : (
          <span key={`${index}:${action.key}`} className="qz-rich-action__label" title={action.target || action.type}>
            {action.label}
          </span>
        ),
      )}
    </div>
  );
}
