// The chat's scheduled messages, opened from the bar above the timeline: the queue with its actions, and the
// schedule sheet for a new time.
import { ArrowLeft } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { useConfirmDialog } from '../../tolvane/ui';
import { itemViewOf } from './scheduledItem';
import { ScheduledItemCard } from './ScheduledItemCard';
import { messagesWord, VIEW_TEXTS as T } from './scheduledTexts';
import { useScheduledActions, type ScheduledQueue } from './useScheduledActions';
import './scheduled.css';

const ScheduleMessageSheet = lazy(() => import('./ScheduleMessageSheet'));

export interface ScheduledMessagesViewProps {
  sessionId: string;
  queue: ScheduledQueue;
  onClose: () => void;
}

export default function ScheduledMessagesView({ sessionId, queue, onClose }: ScheduledMessagesViewProps) {
  const { confirm, dialog } = useConfirmDialog();
  const actions = useScheduledActions(sessionId, queue, confirm, onClose);
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const busy = actions.running !== null;
  const loading = queue.status === 'loading';
  const count = actions.visible.length;
  const edit = actions.timeEdit;

  return (
    <section className="qz-sched-view" aria-label={T.title} data-qzchat-target="scheduled-view">
      <header className="qz-sched-view__head">
        <button type="button" className="qz-sched-view__back" aria-label={T.back} title={T.back} onClick={onClose}>
          <ArrowLeft size={18} aria-hidden="true" />
        </button>
        <div className="qz-sched-view__titles">
          <h2 className="qz-sched-view__title">{T.title}</h2>
          <span className="qz-sched-view__subtitle">{count ? `${count} ${messagesWord(count)}` : T.title}</span>
        </div>
        <button type="button" className="qz-sched-view__refresh" disabled={busy || loading} onClick={queue.refresh}>
          {loading ? T.refreshing : T.refresh}
        </button>
      </header>
      {queue.error ? (
        <p className="qz-sched-view__error" role="alert">
          {queue.error}
        </p>
      ) : null}
      {count === 0 ? (
        <div className="qz-sched-view__empty" role="status">
          <strong>{actions.drained ? T.drained : T.empty}</strong>
          <span>{actions.drained ? T.drainedHint : T.emptyHint}</span>
        </div>
      ) : (
        <ul className="qz-sched-view__list">
          {actions.visible.map((item) => {
            const view = itemViewOf(item);
            return (
              <ScheduledItemCard
                key={view.id}
                item={item}
                view={view}
                running={actions.running?.id === view.id ? actions.running.action : undefined}
                busy={busy}
                exiting={actions.exiting.has(view.id)}
                menuOpen={menuFor === view.id}
                onToggleMenu={() => setMenuFor((open) => (open === view.id ? null : view.id))}
                onEditText={() => actions.editText(item)}
                onEditTime={() => actions.openTimeEdit(view)}
                onSendNow={() => actions.sendNow(view)}
                onCancel={() => actions.cancel(view)}
              />
            );
          })}
        </ul>
      )}
      {edit ? (
        <Suspense fallback={null}>
          <ScheduleMessageSheet
            open
            title={T.timeTitle}
            text={edit.text}
            filesCount={edit.files}
            keyboard={
              (queue.items.find((item) => String(item.id) === edit.id)?.payload as { keyboard?: unknown })?.keyboard
            }
            replyLabel={edit.replyTo ? `#${edit.replyTo}` : ''}
            sendAsLabel={edit.sendAs}
            initialScheduledAt={edit.initialTime}
            primaryLabel={T.saveTime}
            primaryPendingLabel={T.savingTime}
            onClose={actions.closeTimeEdit}
            onSchedule={actions.saveTime}
          />
        </Suspense>
      ) : null}
      {dialog}
    </section>
  );
}
