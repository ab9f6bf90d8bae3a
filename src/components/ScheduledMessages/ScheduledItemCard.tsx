// One queued message of the scheduled messages view: time and status, the bubble, the actions menu.
import { MoreHorizontal } from 'lucide-react';
import type { AnyRecord } from '../../api/records';
import { cn } from '../../tolvane/ui';
import { bodyTextOf, statusLabelOf, type ItemAction, type ItemView } from './scheduledItem';
import { VIEW_TEXTS as T } from './scheduledTexts';

export interface ScheduledItemCardProps {
  item: AnyRecord;
  view: ItemView;
  running: ItemAction | undefined;
  busy: boolean;
  exiting: boolean;
  menuOpen: boolean;
  onToggleMenu: () => void;
  onEditText: () => void;
  onEditTime: () => void;
  onSendNow: () => void;
  onCancel: () => void;
}

export function ScheduledItemCard(props: ScheduledItemCardProps) {
  const { view, running, busy, menuOpen } = props;
  const scheduled = view.status === 'scheduled';
  const failed = view.status === 'failed';
  const processing = view.status === 'processing';
  const hint = running ? T.running[running] : failed ? T.failedHint : !scheduled ? T.unavailableHint : '';
  return (
    <li
      className={cn('qz-sched-item', props.exiting && 'is-exiting', failed && 'is-failed')}
      data-scheduled-id={view.id}
    >
      <div className="qz-sched-item__top">
        <span className="qz-sched-chip">{view.time}</span>
        <span className={cn('qz-sched-chip', 'qz-sched-chip--status', failed && 'is-failed')}>
          {statusLabelOf(view.status, running)}
        </span>
        <button
          type="button"
          className="qz-sched-item__menu"
          aria-label={T.actions}
          title={T.actions}
          aria-expanded={menuOpen}
          onClick={props.onToggleMenu}
        >
          <MoreHorizontal size={18} aria-hidden="true" />
        </button>
      </div>
      <div className="qz-sched-item__bubble">
        {view.replyTo ? <span className="qz-sched-item__reply">{`${T.replyTo}${view.replyTo}`}</span> : null}
        <span className="qz-sched-item__text">{bodyTextOf(view)}</span>
        {view.files > 0 ? <span className="qz-sched-item__files">{`${T.files}${view.files}`}</span> : null}
        {view.keyboardRows.length ? (
          <span className="qz-sched-item__keyboard">
            {view.keyboardRows.map((row, index) => (
              <span key={index} className="qz-sched-item__keyboard-row">
                {row.map((label, at) => (
                  <span key={at} className="qz-sched-item__key">
                    {label}
                  </span>
                ))}
              </span>
            ))}
          </span>
        ) : null}
        {view.lastError ? <span className="qz-sched-item__error">{view.lastError}</span> : null}
      </div>
      {menuOpen ? (
        <div className="qz-sched-item__actions" role="group" aria-label={T.actions}>
          {scheduled ? (
            <>
              <button type="button" className="qz-sched-action" disabled={busy} onClick={props.onEditText}>
                {T.editText}
              </button>
              <button type="button" className="qz-sched-action" disabled={busy} onClick={props.onEditTime}>
                {T.editTime}
              </button>
            </>
          ) : null}
          <button type="button" className="qz-sched-action" disabled={busy || processing} onClick={props.onSendNow}>
            {processing ? T.sending : failed ? T.retryNow : T.sendNow}
          </button>
          <button
            type="button"
            className="qz-sched-action qz-sched-action--danger"
            disabled={busy}
            onClick={props.onCancel}
          >
            {failed ? T.remove : T.cancel}
          </button>
          {hint ? <span className="qz-sched-item__hint">{hint}</span> : null}
        </div>
      ) : null}
    </li>
  );
}
