// The list's notices: a failed first load with its retry, the updating state beside the title and the failed
// refresh over rows from the snapshot.
import { Loader2, RotateCw } from 'lucide-react';
import { Button } from '../../../tolvane/ui';
import { LIST_VIEW_TEXTS as T } from './texts';

export function LoadFailure({ compact, error, onRetry }: { compact: boolean; error: string; onRetry: () => void }) {
  return (
    <div className="qz-chat-list__failure" role="alert">
      {compact ? null : <p>{error || T.loadFailed}</p>}
      <Button
        type="button"
        size="sm"
        variant="outline"
        title={compact ? error || T.loadFailed : undefined}
        onClick={onRetry}
      >
        {compact ? T.retryCompact : T.retry}
      </Button>
    </div>
  );
}

/** Beside the title while rows from the snapshot are shown and fresh ones load: laid over the header, so that its
 * coming and going moves no row. */
export function UpdatingNotice({ compact }: { compact: boolean }) {
  return (
    <div className={`qz-chat-list__updating${compact ? ' qz-chat-list__updating--compact' : ''}`} role="status">
      <Loader2 className="qz-chat-list__spin" size={14} aria-hidden="true" />
      <span className={compact ? 'qz-ui-visually-hidden' : undefined}>{T.syncing}</span>
    </div>
  );
}

/** Over rows shown from the snapshot whose refresh failed: the failure with a retry. */
export function SyncNotice({ compact, onRetry }: { compact: boolean; onRetry: () => void }) {
  return (
    <div className="qz-chat-list__sync" role="status">
      {compact ? (
        <button type="button" className="qz-chat-list__sync-retry" title={T.syncFailed} onClick={onRetry}>
          <RotateCw size={14} />
        </button>
      ) : (
        <>
          <span>{T.syncFailed}</span>
          <button type="button" className="qz-chat-list__sync-retry" onClick={onRetry}>
            {T.retry}
          </button>
        </>
      )}
    </div>
  );
}
