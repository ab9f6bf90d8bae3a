// The planner's publication card with its history: runs, and the targets of the chosen run.
import { cn } from '../../tolvane/ui';
import { actionsOf, batchViewOf, runViewOf, targetViewOf, type BatchAction } from './plannerModel';
import { PLANNER_TEXTS as T, statusLabelOf, statusToneOf } from './plannerTexts';
import type { Planner } from './usePlanner';
import type { AnyRecord } from '../../api/records';

const ACTION_LABELS: Record<BatchAction, string> = {
  send: T.sendNow,
  pause: T.pause,
  resume: T.resume,
  retry: T.retryFailed,
  cancel: T.cancel,
};

function Status({ status }: { status: string }) {
  return <span className={cn('qz-planner-status', `is-${statusToneOf(status)}`)}>{statusLabelOf(status)}</span>;
}

function Targets({ planner }: { planner: Planner }) {
  const busy = planner.targetsRunning;
  return (
    <div className="qz-planner-targets">
      <div className="qz-planner-targets__head">
        <strong>{T.targetsOf(planner.run ?? '')}</strong>
        <button
          type="button"
          className="qz-planner-btn"
          disabled={!planner.selected.size || Boolean(busy)}
          onClick={() => planner.actOnTargets('retry')}
        >
          {T.retrySelected}
        </button>
        <button
          type="button"
          className="qz-planner-btn qz-planner-btn--danger"
          disabled={!planner.selected.size || Boolean(busy)}
          onClick={() => planner.actOnTargets('cancel')}
        >
          {T.cancelSelected}
        </button>
      </div>
      {planner.targets.length === 0 ? <p className="qz-planner-muted">{T.noTargets}</p> : null}
      {planner.targets.map((target) => {
        const view = targetViewOf(target);
        const chosen = planner.selected.has(view.id);
        let line = `#${view.id} · ${statusLabelOf(view.status)}`;
        if (chosen && busy) line += ` · ${T.running[busy === 'retry' ? 'retry' : 'cancel']}${T.selectedSuffix}`;
        if (view.lastError) line += ` · ${view.lastError}`;
        return (
          <div key={view.id} className="qz-planner-target">
            <input
              type="checkbox"
              aria-label={view.sessionKey || `#${view.id}`}
              checked={chosen}
              onChange={() => planner.toggleTarget(view.id)}
            />
            <span className="qz-planner-target__text">
              <span>{view.sessionKey}</span>
              <span className="qz-planner-muted">{line}</span>
            </span>
          </div>
        );
      })}
    </div>
  );
}

function Runs({ planner }: { planner: Planner }) {
  if (!planner.runs.length) return <p className="qz-planner-muted">{T.noRuns}</p>;
  return (
    <div className="qz-planner-runs">
      {planner.runs.map((run) => {
        const view = runViewOf(run);
        return (
          <button
            key={view.id}
            type="button"
            className={cn('qz-planner-run', planner.run === view.id && 'is-open')}
            aria-pressed={planner.run === view.id}
            onClick={() => planner.openRun(view.id)}
          >
            <span>{T.run(view.no)}</span>
            <Status status={view.status} />
            <span className="qz-planner-muted">{view.time}</span>
            <span className="qz-planner-muted">{`${view.sent}/${view.total}`}</span>
          </button>
        );
      })}
      {planner.run ? <Targets planner={planner} /> : null}
    </div>
  );
}

export function BatchCard({ batch, planner }: { batch: AnyRecord; planner: Planner }) {
  const view = batchViewOf(batch);
  const running = planner.running.get(view.id);
  const busy = planner.running.size > 0;
  const open = planner.expanded === view.id;
  return (
    <li className="qz-planner-card" data-batch-id={view.id}>
      <div className="qz-planner-card__top">
        <strong className="qz-planner-card__title">{view.title}</strong>
        {running ? <span className="qz-planner-status">{T.running[running]}</span> : <Status status={view.status} />}
      </div>
      <span className="qz-planner-muted">
        {`${view.autopost ? T.autopost : T.once} · ${view.time} · ${T.counts(view.total, view.sent, view.failed)}`}
      </span>
      {view.text ? <p className="qz-planner-card__text">{view.text}</p> : null}
      {view.lastError ? <p className="qz-planner-card__error">{view.lastError}</p> : null}
      {running ? <span className="qz-planner-muted">{`${T.running[running]}${T.publicationSuffix}`}</span> : null}
      <div className="qz-planner-card__actions">
        <button
          type="button"
          className="qz-planner-btn"
          aria-expanded={open}
          onClick={() => planner.toggleHistory(view.id)}
        >
          {T.history}
        </button>
        {actionsOf(view).map((action) => (
          <button
            key={action}
            type="button"
            className={cn('qz-planner-btn', action === 'cancel' && 'qz-planner-btn--danger')}
            disabled={busy}
            onClick={() => planner.act(action, view)}
          >
            {ACTION_LABELS[action]}
          </button>
        ))}
      </div>
      {open ? <Runs planner={planner} /> : null}
    </li>
  );
}
