// One request opened for work: the header, notices, status controls, fields, the discussion and the history.
import { ArrowLeft, History, MessagesSquare } from 'lucide-react';
import type { DeskInit } from '../../api/decoders/desk';
import { getChat, setChatId } from '../../store/chatSlice';
import { useAppDispatch } from '../../store/hooks';
import { Button, PlainButton } from '../../tolvane/ui';
import { useDeskApi } from './DeskApiContext';
import { formatDeskDate, timelineSummary } from './deskModel';
import { DeskNoticeBox, DeskSpinner, SlaText, StateBadge } from './deskParts';
import { DeskStateControls } from './DeskStateControls';
import { DeskAssignee, DeskPriority, DeskSubject, DeskTeamNote, DeskWork } from './DeskRequestFields';
import { DESK_TEXTS as T } from './deskTexts';
import { useDeskRequest, type DeskNotices } from './useDeskRequest';

interface Props {
  requestId: number;
  init: DeskInit;
  notices: DeskNotices;
  setNotices: (notices: DeskNotices) => void;
  onBack: () => void;
}

export function DeskRequestDetails({ requestId, init, notices, setNotices, onBack }: Props) {
  const api = useDeskApi();
  const dispatch = useAppDispatch();
  const handle = useDeskRequest(api, requestId, setNotices);
  const { request, busy } = handle;
  const back = (
    <PlainButton className="qz-desk-back" onClick={onBack}>
      <ArrowLeft size={14} aria-hidden="true" /> {T.back}
    </PlainButton>
  );
  if (!request) {
    return (
      <div className="qz-desk-details">
        {back}
        {handle.loadError ? (
          <p className="qz-desk-notice qz-desk-notice--error" role="alert">
            {handle.loadError}
          </p>
        ) : (
          <p className="qz-desk-muted">
            <DeskSpinner /> {T.loading}
          </p>
        )}
      </div>
    );
  }
  const update = (fields: Parameters<typeof api.update>[2], success: string) =>
    handle.change((shown) => api.update(shown.id, shown.revision, fields), success);
  const changeState = (target: string, note?: string) =>
    handle.change((shown) => api.changeState(shown.id, target, shown.revision, note), '');
  const discuss = async () => {
    const key = await handle.openThread();
    if (!key) return;
    dispatch(setChatId({ chatId: key }));
    void dispatch(getChat({ session_id: key }));
  };
  const meta = [request.ref, request.category.title, formatDeskDate(request.openedAt)].filter(Boolean).join(' · ');
  const showDue = request.sla?.resolutionDueAt && !request.sla.stopped;
  return (
    <div className="qz-desk-details" data-desk-request={request.id}>
      {back}
      <header className="qz-desk-details__head">
        <p className="qz-desk-muted">{meta}</p>
        <DeskSubject request={request} busy={busy} onUpdate={update} />
        <div className="qz-desk-row">
          <StateBadge state={request.state} />
          <SlaText sla={request.sla} state={request.state} />
        </div>
      </header>
      <DeskNoticeBox success={notices.success} error={notices.error} />
      <DeskStateControls request={request} busy={busy} onChange={changeState} />
      {request.workDone && request.state === 'in_progress' ? <p className="qz-desk-info">{T.workDone}</p> : null}
      {request.clientName ? (
        <div className="qz-desk-field">
          <span className="qz-desk-field__label">{T.client}</span>
          <span>{request.clientName}</span>
        </div>
      ) : null}
      <DeskAssignee request={request} init={init} busy={busy} onUpdate={update} />
      <DeskPriority request={request} busy={busy} onUpdate={update} />
      {showDue ? (
        <div className="qz-desk-field">
          <span className="qz-desk-field__label">{T.dueAt}</span>
          <span>{formatDeskDate(request.sla?.resolutionDueAt ?? '')}</span>
        </div>
      ) : null}
      <DeskWork request={request} busy={busy} onRoute={() => void handle.route()} />
      {request.body && request.body !== request.subject ? <p className="qz-desk-body">{request.body}</p> : null}
      {request.resolutionNote ? (
        <div className="qz-desk-field">
          <span className="qz-desk-field__label">{T.resolutionNote}</span>
          <p className="qz-desk-body">{request.resolutionNote}</p>
        </div>
      ) : null}
      <Button size="sm" variant="outline" disabled={busy} onClick={() => void discuss()}>
        <MessagesSquare size={14} aria-hidden="true" /> {T.discuss}
      </Button>
      <DeskTeamNote
        request={request}
        busy={busy}
        value={handle.teamNote}
        onInput={handle.setTeamNote}
        onUpdate={update}
      />
      {handle.history === null ? (
        <Button size="sm" variant="ghost" onClick={() => void handle.showHistory()}>
          <History size={14} aria-hidden="true" /> {T.showHistory}
        </Button>
      ) : (
        <DeskHistory items={handle.history} />
      )}
    </div>
  );
}

function DeskHistory({ items }: { items: NonNullable<ReturnType<typeof useDeskRequest>['history']> }) {
  if (items.length === 0) return <p className="qz-desk-muted">{T.historyEmpty}</p>;
  return (
    <ol className="qz-desk-history">
      {items.map((item) => {
        const summary = timelineSummary(item.type, item.summary);
        const when = [formatDeskDate(item.at), item.actor].filter(Boolean).join(' · ');
        return (
          <li key={item.id} className="qz-desk-history__item">
            <span className="qz-desk-history__title">{item.title}</span>
            {summary ? <span className="qz-desk-history__summary">{summary}</span> : null}
            {when ? <span className="qz-desk-muted">{when}</span> : null}
          </li>
        );
      })}
    </ol>
  );
}
