// Cell widgets of the runtime table: action buttons, links, inline selects, badges, chips, colours, JSON and
// copyable values.
import { ExternalLink } from 'lucide-react';
import type { AnyRecord } from '../../../../lib/object';
import { QzSelect, type QzSelectId } from '../../../ui';
import { QzCopyableText } from '../table/TablePagination';
import { isDestructive, type TableActionSpec } from './tableActionEntries';
import { visibleForRow } from './tableConditions';
import { badgeClassOf, cellText, displayTypeOf, rawCellValue } from './tableDisplay';
import type { TableColumnSpec } from './tableDocument';
import { TABLE_TEXTS } from './tableTexts';
import { firstKey, isFalsySetting, recordOf, textOf, valueAtPath } from './tableValues';

export interface CellHandlers {
  runRowAction: (action: TableActionSpec, row: AnyRecord) => void;
  openLinkForm: (column: TableColumnSpec, row: AnyRecord) => void;
  openHref: (href: string) => void;
  hrefOf: (column: TableColumnSpec, row: AnyRecord) => string;
  changeInline: (column: TableColumnSpec, row: AnyRecord, value: QzSelectId | null) => void;
  isBusy: (column: TableColumnSpec, row: AnyRecord) => boolean;
}

const INLINE_TYPES = new Set(['inlineselect', 'inline-select', 'select-edit', 'select-editor', 'editable-select']);

export const isInlineSelect = (column: TableColumnSpec) =>
  INLINE_TYPES.has(displayTypeOf(column).replace(/[_\s]/g, '-'));

export function inlineValueField(column: TableColumnSpec): string {
  const render = recordOf(column.render);
  return textOf(firstKey(render, 'valueField', 'value_field', 'field') ?? column.field) || column.field;
}

function inlineOptions(column: TableColumnSpec) {
  const render = recordOf(column.render);
  const given = firstKey(render, 'options', 'choices', 'items');
  if (Array.isArray(given)) {
    return (given as unknown[]).map((item) => {
      const record = recordOf(item);
      const id = (typeof item === 'object' ? firstKey(record, 'id', 'value', 'key') : item) as QzSelectId;
      const label = typeof item === 'object' ? firstKey(record, 'label', 'title', 'text') : item;
      return { id, label: textOf(label ?? id) };
    });
  }
  return column.options.map((option) => ({ id: option.value as QzSelectId, label: option.label }));
}

export function RowActionsCell({
  actions,
  row,
  onRun,
}: {
  actions: TableActionSpec[];
  row: AnyRecord;
  onRun: CellHandlers['runRowAction'];
}) {
  const visible = actions.filter((action) => visibleForRow(action.raw, row));
  return (
    <span className="qz-rt-row-actions">
      {visible.map((action) => (
        <button
          key={action.id}
          type="button"
          className={`qz-tbl-btn qz-tbl-btn--xs${isDestructive(action.raw) ? ' qz-tbl-btn--danger' : ''}`}
          onClick={(event) => {
            event.stopPropagation();
            onRun(action, row);
          }}
          onDoubleClick={(event) => event.stopPropagation()}
        >
          {action.label}
        </button>
      ))}
    </span>
  );
}

const HEX = /^#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

function listValue(value: unknown): string[] {
  if (Array.isArray(value)) return value.map((item) => textOf(item));
  return typeof value === 'string' && value.trim()
    ? value
        .split(',')
        .map((item) => item.trim())
        .filter(Boolean)
    : [];
}

export function renderCell(column: TableColumnSpec, row: AnyRecord, handlers: CellHandlers) {
  const render = recordOf(column.render);
  const type = displayTypeOf(column);
  const text = cellText(column, row);
  const raw = rawCellValue(column, row);
  if (textOf(render.type ?? '').toLowerCase() === 'link') {
    const formLink = render.kind === 'form' || Boolean(recordOf(render.form).module);
    if (formLink) {
      return (
        <button
          type="button"
          className="qz-rt-link"
          title={column.tooltip}
          onClick={(event) => {
            event.stopPropagation();
            handlers.openLinkForm(column, row);
          }}
        >
          {text || TABLE_TEXTS.empty}
        </button>
      );
    }
    const href = handlers.hrefOf(column, row);
    if (href) {
      const newTab = render.openIn === 'newTab';
      // A button, not an anchor: the address opens only through the safe-link road, never by the web view.
      return (
        <button
          type="button"
          className="qz-rt-link"
          title={column.tooltip}
          onClick={(event) => {
            event.stopPropagation();
            handlers.openHref(href);
          }}
        >
          {text || TABLE_TEXTS.empty}
          {newTab && <ExternalLink size={12} aria-hidden="true" />}
        </button>
      );
    }
  }
  if (isInlineSelect(column)) {
    const value = valueAtPath(row, inlineValueField(column));
    const disabled = handlers.isBusy(column, row) || isFalsySetting(render.enabled) || render.disabled === true;
    return (
      <span
        className="qz-rt-inline"
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => event.stopPropagation()}
        role="presentation"
      >
        <QzSelect
          options={inlineOptions(column)}
          value={value === undefined || value === null ? null : (value as QzSelectId)}
          placeholder={textOf(render.placeholder ?? '') || TABLE_TEXTS.select}
          disabled={disabled}
          onChange={(next) => handlers.changeInline(column, row, next)}
        />
      </span>
    );
  }
  if (type === 'badge') return <span className={`qz-rt-badge ${badgeClassOf(render, raw)}`}>{text}</span>;
  if (type === 'chips') {
    const items = listValue(raw);
    if (!items.length) return text;
    return (
      <span className="qz-rt-chips">
        {items.map((item, index) => (
          <span key={`${item}:${index}`} className="qz-rt-chip">
            {column.options.find((option) => String(option.value) === item)?.label ?? item}
          </span>
        ))}
      </span>
    );
  }
  if (type === 'color') {
    const colour = textOf(raw ?? '').trim();
    if (!colour) return '-';
    return (
      <span className="qz-rt-color">
        {HEX.test(colour) && <span className="qz-rt-color__swatch" style={{ background: colour }} aria-hidden="true" />}
        <code>{colour}</code>
      </span>
    );
  }
  if (type === 'json')
    return (
      <code className="qz-rt-json" title={text}>
        {text}
      </code>
    );
  if (type === 'copyable') {
    const value = text.trim();
    return value ? <QzCopyableText value={value} /> : '-';
  }
  return <span title={column.tooltip}>{text}</span>;
}
