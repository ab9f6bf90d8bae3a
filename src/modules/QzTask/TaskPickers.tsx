// The quick form's pickers: the location (column within project), the priority and the tags.
import { Check, Flame } from 'lucide-react';
import { useState } from 'react';
import type { TaskPriority, TaskSetup, TaskTag } from '../../api/decoders/taskBoard';
import { Button, Input } from '../../tolvane/ui';
import { useThemeContext } from '../../tolvane/ui/theme/ThemeProvider';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';
import { columnLabel } from './taskFormModel';
import { taskPriorityPalette } from './taskPalette';

export function LocationList({
  setup,
  columnId,
  onChoose,
}: {
  setup: TaskSetup;
  columnId?: number;
  onChoose: (projectId: number | string, columnId: number) => void;
}) {
  const [query, setQuery] = useState('');
  const wanted = query.trim().toLowerCase();
  const options = setup.columns
    .map((column) => ({ column, label: columnLabel(column, setup) }))
    .filter(({ label }) => !wanted || `${label.project} ${label.column}`.toLowerCase().includes(wanted));
  return (
    <div className="qz-task-picker">
      <Input
        aria-label={T.locationSearch}
        placeholder={T.locationSearch}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {options.length === 0 ? <p className="qz-task-muted">{T.locationNothing}</p> : null}
      <ul className="qz-task-options">
        {options.map(({ column, label }) => (
          <li key={column.id}>
            <button
              type="button"
              className="qz-task-option"
              aria-pressed={column.id === columnId}
              onClick={() => onChoose(column.project_id, column.id)}
            >
              <span>{label.column}</span>
              <span className="qz-task-muted">{label.project}</span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function locationTriggerText(setup: TaskSetup, columnId?: number): string {
  if (setup.columns.length === 0) return T.locationEmpty;
  const column = setup.columns.find((item) => item.id === columnId);
  if (!column) return T.locationNone;
  const label = columnLabel(column, setup);
  return `${label.column} · ${label.project}`;
}

function useThemeMode(): 'light' | 'dark' {
  const theme = useThemeContext();
  if (theme) return theme.mode === 'dark' ? 'dark' : 'light';
  const root = typeof document === 'undefined' ? null : document.documentElement;
  const dark =
    root?.getAttribute('data-qz-theme') === 'dark' ||
    root?.getAttribute('data-theme-mode') === 'dark' ||
    root?.classList.contains('dark');
  return dark ? 'dark' : 'light';
}

export function PriorityFlame({ priority }: { priority?: TaskPriority }) {
  const mode = useThemeMode();
  const palette = priority ? taskPriorityPalette(priority.color, mode) : null;
  return <Flame size={16} aria-hidden="true" color={palette?.icon ?? 'var(--qz-color-text-muted)'} />;
}

export function PriorityList({
  priorities,
  chosen,
  canClear,
  onChoose,
}: {
  priorities: TaskPriority[];
  chosen?: number | string;
  canClear: boolean;
  onChoose: (id: number | string | undefined) => void;
}) {
  const mode = useThemeMode();
  return (
    <ul className="qz-task-options">
      {priorities.map((priority) => {
        const active = chosen !== undefined && String(priority.id) === String(chosen);
        const palette = active ? taskPriorityPalette(priority.color, mode) : null;
        return (
          <li key={String(priority.id)}>
            <button
              type="button"
              className="qz-task-option qz-task-option--row"
              aria-pressed={active}
              disabled={active && !canClear}
              title={active && !canClear ? T.keepsValue : undefined}
              style={
                palette
                  ? { background: palette.background, color: palette.text, borderColor: palette.background }
                  : undefined
              }
              onClick={() => onChoose(active ? undefined : priority.id)}
            >
              <PriorityFlame priority={priority} />
              <span>{priority.name}</span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}

export function TagsList({
  tags,
  offered,
  canEmpty,
  onToggle,
}: {
  tags: TaskTag[];
  offered: TaskTag[];
  canEmpty: boolean;
  onToggle: (text: string) => void;
}) {
  const [query, setQuery] = useState('');
  const all = [...offered, ...tags].filter((tag, index, list) => list.findIndex((x) => x.tag === tag.tag) === index);
  const wanted = query.trim();
  const found = all.filter((tag) => !wanted || tag.tag.toLowerCase().includes(wanted.toLowerCase()));
  const exact = all.some((tag) => tag.tag.toLowerCase() === wanted.toLowerCase());
  return (
    <div className="qz-task-picker">
      <Input
        aria-label={T.tagSearch}
        placeholder={T.tagSearch}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      <ul className="qz-task-options">
        {wanted && !exact ? (
          <li className="qz-task-option qz-task-option--row">
            <span>{wanted}</span>
            <Button
              type="button"
              size="sm"
              variant="outline"
              onClick={() => {
                onToggle(wanted);
                setQuery('');
              }}
            >
              {T.tagAdd}
            </Button>
          </li>
        ) : null}
        {found.map((tag) => {
          const on = tags.some((item) => item.tag === tag.tag);
          const locked = on && !canEmpty && tags.length === 1;
          return (
            <li key={tag.tag}>
              <button
                type="button"
                className="qz-task-option qz-task-option--row"
                aria-pressed={on}
                disabled={locked}
                title={locked ? T.keepsValue : undefined}
                onClick={() => onToggle(tag.tag)}
              >
                <span className="qz-task-check">{on ? <Check size={14} aria-hidden="true" /> : null}</span>
                <span>{tag.tag}</span>
              </button>
            </li>
          );
        })}
      </ul>
      {found.length === 0 && (!wanted || exact) ? <p className="qz-task-muted">{T.tagNothing}</p> : null}
    </div>
  );
}
