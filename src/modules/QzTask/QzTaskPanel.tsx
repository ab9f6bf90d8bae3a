// The placeholder task panel: a header with the conversation and role it was opened with, two buttons that are
// not wired yet and an empty list that says it is a placeholder. It calls no backend.
import './qzTask.css';
import { ListTodo, Plus, RefreshCw } from 'lucide-react';
import { IconButton } from '../../tolvane/ui';
import type { ModulePanelProps } from '../contract/types';
import { TASK_TEXTS, taskSubtitle } from './texts';

const MODULE_NAME = 'QzTask';
const PLACEHOLDER_ROWS = ['first', 'second', 'third'];

export function QzTaskPanel({ env }: ModulePanelProps) {
  const subtitle = taskSubtitle(env.sessionId, env.role);
  return (
    <div className="qz-task-module" data-qz-module={MODULE_NAME}>
      <header className="qz-task-module__header">
        <ListTodo size={16} aria-hidden="true" />
        <div className="qz-task-module__heading">
          <h2 className="qz-task-module__title">{TASK_TEXTS.title}</h2>
          <p className="qz-task-module__subtitle" title={subtitle}>
            {subtitle}
          </p>
        </div>
        {/* The task model and these actions are not defined yet: the buttons say so and do nothing. */}
        <IconButton aria-label={TASK_TEXTS.refresh} title={TASK_TEXTS.refresh} aria-disabled="true">
          <RefreshCw size={16} aria-hidden="true" />
        </IconButton>
        <IconButton aria-label={TASK_TEXTS.create} title={TASK_TEXTS.create} aria-disabled="true">
          <Plus size={16} aria-hidden="true" />
        </IconButton>
      </header>
      <section className="qz-task-module__card" aria-label={TASK_TEXTS.listTitle}>
        <h3 className="qz-task-module__card-title">{TASK_TEXTS.listTitle}</h3>
        <p className="qz-task-module__empty">
          {TASK_TEXTS.emptyBefore}
          <b>{MODULE_NAME}</b>
          {TASK_TEXTS.emptyAfter}
        </p>
        {PLACEHOLDER_ROWS.map((row) => (
          <div key={row} className="qz-task-module__placeholder" aria-hidden="true" />
        ))}
      </section>
    </div>
  );
}
