// The scroll body's notices: a failed first load with its retry, and the sync notice over rows from the snapshot.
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

/** Over rows shown from the snapshot: the list is being loaded, or its load failed (with a retry). */
export function SyncNotice({ compact, loading, onRetry }: { compact: boolean; loading: boolean; onRetry: () => void }) {
  return (
    <div className="qz-chat-list__sync" role="status">
      {loading ? (
        <>
          <Loader2 className="qz-chat-list__spin" size={14} aria-label={T.syncing} />
          {compact ? null : <span>{T.syncing}</span>}
        </>
      ) : compact ? (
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
