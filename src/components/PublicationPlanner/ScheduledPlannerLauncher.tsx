// The publication planner: a trigger (for the chat list header) and the dialog where staff manage publications into
// several chats and autoposts. It creates nothing itself: publications start from the composer's schedule sheet.
import { CalendarClock } from 'lucide-react';
import { useEffect, useState } from 'react';
import { DialogShell, toast, useConfirmDialog } from '../../tolvane/ui';
import { BatchCard } from './PlannerParts';
import { PLANNER_TEXTS as T } from './plannerTexts';
import { usePlanner } from './usePlanner';
import './planner.css';

export interface ScheduledPlannerLauncherProps {
  disabled?: boolean;
  compact?: boolean;
  hideTrigger?: boolean;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

function PlannerBody({ onClose }: { onClose: () => void }) {
  const { confirm, dialog } = useConfirmDialog();
  const planner = usePlanner(confirm);
  const { open } = planner;
  useEffect(() => open(), [open]);
  const loading = planner.status === 'loading';
  return (
    <div className="qz-planner" data-qzchat-target="publication-planner">
      <p className="qz-planner-muted">{T.hint}</p>
      {planner.error ? (
        <p className="qz-planner-card__error" role="alert">
          {planner.error}
        </p>
      ) : null}
      {loading && !planner.items.length ? <p className="qz-planner-muted">{T.loading}</p> : null}
      {!loading && !planner.items.length && !planner.error ? <p className="qz-planner-empty">{T.empty}</p> : null}
      <ul className="qz-planner-list">
        {planner.items.map((batch) => (
          <BatchCard key={String(batch.id)} batch={batch} planner={planner} />
        ))}
      </ul>
      <div className="qz-planner-footer">
        <button
          type="button"
          className="qz-planner-btn"
          disabled={loading || planner.running.size > 0}
          onClick={planner.refresh}
        >
          {T.refresh}
        </button>
        <button
          type="button"
          className="qz-planner-btn qz-planner-btn--primary"
          onClick={() => {
            onClose();
            toast.message(T.createHint);
          }}
        >
          {T.createFromComposer}
        </button>
      </div>
      {dialog}
    </div>
  );
}

export interface PlannerTriggerProps {
  compact?: boolean;
  disabled?: boolean;
  onOpen: () => void;
}

/** The trigger alone, for a header that keeps the dialog elsewhere (an icon button when compact). */
export function PlannerTrigger({ compact, disabled, onOpen }: PlannerTriggerProps) {
  return (
    <button
      type="button"
      className={`qz-planner-trigger${compact ? ' is-compact' : ''}`}
      aria-label={T.title}
      title={T.title}
      data-qzchat-planner-trigger=""
      disabled={disabled}
      onClick={onOpen}
    >
      <CalendarClock size={18} aria-hidden="true" />
      {compact ? null : <span>{T.title}</span>}
    </button>
  );
}

export function ScheduledPlannerLauncher(props: ScheduledPlannerLauncherProps) {
  const [own, setOwn] = useState(false);
  const open = props.open ?? own;
  const setOpen = (next: boolean) => {
    if (props.open === undefined) setOwn(next);
    props.onOpenChange?.(next);
  };
  return (
    <>
      {props.hideTrigger ? null : (
        <PlannerTrigger compact={props.compact} disabled={props.disabled} onOpen={() => setOpen(true)} />
      )}
      <DialogShell open={open} title={T.title} onOpenChange={setOpen} panelClassName="qz-planner-panel">
        {open ? <PlannerBody onClose={() => setOpen(false)} /> : null}
      </DialogShell>
    </>
  );
}
