// The filter editor of one column, by filter type; the column menu and the facet panel both hold its draft.
import { useId } from 'react';
import { Checkbox } from '../../../ui';
import { columnOptions, filterTypeOfColumn, isFillTest, type DateTab, type FilterDraft } from './tableFilterDrafts';
import type { TableColumn } from './tableTypes';
import {
  DATE_COMPARE_OPERATORS,
  DATE_PRESETS,
  TEXT_MENU_OPERATORS,
  TEXT_PANEL_OPERATORS,
  VIEW_TEXTS,
} from './tableViewTexts';

export interface FilterEditorProps {
  column: TableColumn;
  draft: FilterDraft;
  onDraft: (draft: FilterDraft) => void;
  onSubmit?: () => void;
  variant: 'menu' | 'panel';
}

function TextEditor({ column, draft, onDraft, onSubmit, variant }: FilterEditorProps) {
  const id = useId();
  const operators = variant === 'panel' ? TEXT_PANEL_OPERATORS : TEXT_MENU_OPERATORS;
  const operator = draft.operator || 'contains';
  return (
    <div className="qz-tbl-editor__stack">
      <label className="qz-tbl-editor__label" htmlFor={`${id}-op`}>
        {VIEW_TEXTS.operator}
      </label>
      <select
        id={`${id}-op`}
        className="qz-tbl-input"
        value={operator}
        onChange={(event) => onDraft({ ...draft, operator: event.target.value })}
      >
        {operators.map(([value, label]) => (
          <option key={value} value={value}>
            {label}
          </option>
        ))}
      </select>
      <input
        className="qz-tbl-input"
        aria-label={variant === 'panel' ? VIEW_TEXTS.value : column.header}
        placeholder={variant === 'panel' ? VIEW_TEXTS.value : VIEW_TEXTS.enterValue}
        disabled={isFillTest(operator)}
        value={draft.value}
        onChange={(event) => onDraft({ ...draft, value: event.target.value })}
        onKeyDown={(event) => {
          if (event.key === 'Enter') onSubmit?.();
        }}
      />
    </div>
  );
}

function BooleanEditor({ column, draft, onDraft }: FilterEditorProps) {
  const options = column.meta?.checkboxOptions ?? { yes: '1', no: '0', yesText: 'Да', noText: 'Нет' };
  const choice = (value: string, label: string) => (
    <label className="qz-tbl-editor__check">
      <Checkbox
        checked={draft.value === value}
        onChange={(event) => onDraft({ ...draft, value: event.target.checked ? value : '' })}
      />
      {label}
    </label>
  );
  return (
    <div className="qz-tbl-editor__row">
      {choice(options.yes, options.yesText)}
      {choice(options.no, options.noText)}
    </div>
  );
}

function ChoiceEditor({ column, draft, onDraft, onSubmit }: FilterEditorProps) {
  const options = columnOptions(column);
  const multiple = filterTypeOfColumn(column) === 'multiSelect';
  if (!options.length) {
    return (
      <input
        className="qz-tbl-input"
        aria-label={column.header}
        placeholder={multiple ? VIEW_TEXTS.valuesComma : VIEW_TEXTS.enterValue}
        value={draft.value}
        onChange={(event) => onDraft({ ...draft, value: event.target.value, values: [] })}
        onKeyDown={(event) => {
          if (event.key === 'Enter') onSubmit?.();
        }}
      />
    );
  }
  if (!multiple) {
    return (
      <select
        className="qz-tbl-input"
        aria-label={column.header}
        value={draft.value}
        onChange={(event) => onDraft({ ...draft, value: event.target.value })}
      >
        <option value="">{VIEW_TEXTS.all}</option>
        {options.map((option) => (
          <option key={String(option.value)} value={String(option.value)}>
            {option.count !== undefined ? `${option.label} (${option.count})` : option.label}
          </option>
        ))}
      </select>
    );
  }
  return (
    <div className="qz-tbl-editor__list">
      {options.map((option) => {
        const value = String(option.value);
        const checked = draft.values.includes(value);
        return (
          <label key={value} className="qz-tbl-editor__check">
            <Checkbox
              checked={checked}
              onChange={() =>
                onDraft({
                  ...draft,
                  values: checked ? draft.values.filter((item) => item !== value) : [...draft.values, value],
                })
              }
            />
            {option.label}
          </label>
        );
      })}
    </div>
  );
}

function RangeEditor({ draft, onDraft, variant, type }: FilterEditorProps & { type: 'number' | 'date' }) {
  const labels =
    type === 'date'
      ? [VIEW_TEXTS.dateFrom, VIEW_TEXTS.dateTo]
      : variant === 'panel'
        ? [VIEW_TEXTS.fromPanel, VIEW_TEXTS.toPanel]
        : [VIEW_TEXTS.from, VIEW_TEXTS.to];
  return (
    <div className="qz-tbl-editor__row">
      {(['from', 'to'] as const).map((key, index) => (
        <input
          key={key}
          type={type}
          className="qz-tbl-input"
          aria-label={labels[index]}
          placeholder={labels[index]}
          value={draft[key]}
          onChange={(event) => onDraft({ ...draft, [key]: event.target.value })}
        />
      ))}
    </div>
  );
}

function DateEditor(props: FilterEditorProps) {
  const { draft, onDraft } = props;
  const tab = (value: DateTab, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={draft.tab === value}
      className="qz-tbl-tab"
      onClick={() => onDraft({ ...draft, tab: value, value: '', operator: value === 'compare' ? 'equal' : '' })}
    >
      {label}
    </button>
  );
  return (
    <div className="qz-tbl-editor__stack">
      <div role="tablist" className="qz-tbl-editor__row">
        {tab('quick', VIEW_TEXTS.quick)}
        {tab('compare', VIEW_TEXTS.compare)}
        {tab('range', VIEW_TEXTS.range)}
      </div>
      {draft.tab === 'quick' && (
        <div className="qz-tbl-presets">
          {DATE_PRESETS.map(([key, label]) => (
            <button
              key={key}
              type="button"
              aria-pressed={draft.value === key}
              className="qz-tbl-preset"
              onClick={() => onDraft({ ...draft, value: draft.value === key ? '' : key })}
            >
              {label}
            </button>
          ))}
        </div>
      )}
      {draft.tab === 'compare' && (
        <div className="qz-tbl-editor__row">
          <select
            className="qz-tbl-input"
            aria-label={VIEW_TEXTS.compareOperator}
            value={draft.operator || 'equal'}
            onChange={(event) => onDraft({ ...draft, operator: event.target.value })}
          >
            {DATE_COMPARE_OPERATORS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
          <input
            type="date"
            className="qz-tbl-input"
            aria-label={VIEW_TEXTS.value}
            value={draft.value}
            onChange={(event) => onDraft({ ...draft, value: event.target.value })}
          />
        </div>
      )}
      {draft.tab === 'range' && <RangeEditor {...props} type="date" />}
    </div>
  );
}

const pad = (n: number) => String(n).padStart(2, '0');
const localDate = (date: Date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

/** The panel's quick ranges, in local dates. */
export function panelDateRanges(now: Date): [string, string, string][] {
  const day = (offset: number) => localDate(new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset));
  const monthEnd = new Date(now.getFullYear(), now.getMonth() + 1, 0);
  return [
    [VIEW_TEXTS.allTime, '', ''],
    [VIEW_TEXTS.today, day(0), day(0)],
    [VIEW_TEXTS.yesterday, day(-1), day(-1)],
    [VIEW_TEXTS.thisMonth, localDate(new Date(now.getFullYear(), now.getMonth(), 1)), localDate(monthEnd)],
    [VIEW_TEXTS.thisYear, `${now.getFullYear()}-01-01`, `${now.getFullYear()}-12-31`],
  ];
}

function PanelDateEditor(props: FilterEditorProps) {
  const { draft, onDraft } = props;
  return (
    <div className="qz-tbl-editor__stack">
      <RangeEditor {...props} type="date" />
      <div className="qz-tbl-editor__row">
        {panelDateRanges(new Date()).map(([label, from, to]) => (
          <button
            key={label}
            type="button"
            className="qz-tbl-preset"
            aria-pressed={draft.from === from && draft.to === to}
            onClick={() => onDraft({ ...draft, tab: 'range', from, to })}
          >
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}

export function TableFilterEditor(props: FilterEditorProps) {
  switch (filterTypeOfColumn(props.column)) {
    case 'text':
      return <TextEditor {...props} />;
    case 'boolean':
      return <BooleanEditor {...props} />;
    case 'select':
    case 'multiSelect':
      return <ChoiceEditor {...props} />;
    case 'numberRange':
      return <RangeEditor {...props} type="number" />;
    case 'dateRange':
      return props.variant === 'panel' ? <PanelDateEditor {...props} /> : <DateEditor {...props} />;
    default:
      return (
        <div className="qz-tbl-editor__stack">
          <p>{VIEW_TEXTS.unsupported(filterTypeOfColumn(props.column))}</p>
          <p className="qz-tbl-muted">{VIEW_TEXTS.unsupportedHint}</p>
        </div>
      );
  }
}
