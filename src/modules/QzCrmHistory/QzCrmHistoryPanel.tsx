// The customer history panel: the first customer of the conversation and their timeline, newest first.
import './qzCrmHistory.css';
import { RefreshCw } from 'lucide-react';
import { useMemo } from 'react';
import { customerCandidatesOf } from '../../api/decoders/customer';
import { getMyPersonId } from '../../api/person';
import { Button, IconButton } from '../../tolvane/ui';
import type { ModulePanelProps } from '../contract/types';
import { HistoryItemCard } from './HistoryItemCard';
import { HISTORY_TEXTS as T } from './texts';
import { useCustomerHistory } from './useCustomerHistory';

export function QzCrmHistoryPanel({ env }: ModulePanelProps) {
  const personId = useMemo(() => {
    const me = getMyPersonId();
    return customerCandidatesOf(env.chatData, me).find((item) => item.loadId !== null && item.loadId !== me)?.loadId;
  }, [env.chatData]);
  const history = useCustomerHistory(personId ?? null);
  const { loading, loadingMore, error, items } = history;
  const hasCustomer = personId !== undefined && personId !== null;
  return (
    <div className="qz-history" data-qz-module="QzCrmHistory" aria-busy={loading || undefined}>
      {items.length > 0 ? (
        <div className="qz-history__tools">
          <IconButton
            aria-label={T.refresh}
            title={T.refresh}
            disabled={loading || loadingMore || !hasCustomer}
            onClick={history.reload}
          >
            <RefreshCw size={16} aria-hidden="true" className={loading ? 'qz-history__spin' : undefined} />
          </IconButton>
        </div>
      ) : null}
      {error ? (
        <p className="qz-history__error" role="alert">
          {error}
        </p>
      ) : null}
      {!hasCustomer ? (
        <div className="qz-history__empty">
          <h2>{T.noClient}</h2>
          <p>{T.noClientHint}</p>
        </div>
      ) : null}
      {hasCustomer && loading && items.length === 0 ? <p className="qz-history__muted">{T.loading}</p> : null}
      {items.length > 0 ? (
        <ul className="qz-history__list">
          {items.map((item) => (
            <HistoryItemCard key={item.key} item={item} />
          ))}
        </ul>
      ) : null}
      {hasCustomer && !loading && !loadingMore && items.length === 0 && !error ? (
        <div className="qz-history__empty">
          <h2>{T.empty}</h2>
          <Button variant="outline" size="sm" onClick={history.reload}>
            {T.refresh}
          </Button>
        </div>
      ) : null}
      {history.pagination?.hasMore && hasCustomer ? (
        <Button variant="outline" size="sm" disabled={loadingMore} onClick={history.loadMore}>
          {loadingMore ? T.moreBusy : T.more}
        </Button>
      ) : null}
    </div>
  );
}
