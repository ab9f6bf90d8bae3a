// An editable list of rows; each row holds the children's fields under the repeater's name and the row index.
import { GripVertical, Plus, Trash2 } from 'lucide-react';
import { useRef, useState, type DragEvent } from 'react';
import { nodeName, type FormNode } from '../form/document';
import { FORM_TEXTS } from '../form/texts';
import { getAt, type ValuePath } from '../form/values';
import { useRuntime } from './context';
import { containerStyle } from './layout';
import { randomKey } from './pathKey';
import { DRAG_TYPE_PREFIX, fitKeys, moveItem, readDrop } from './rows';

export function RepeaterView({ node, path }: { node: FormNode; path: ValuePath }) {
  const name = nodeName(node);
  if (!name)
    return (
      <div className="qz-rt-box" role="note">
        {FORM_TEXTS.unnamedRepeater(node.id)}
      </div>
    );
  return <RepeaterCard node={node} listPath={[...path, name]} />;
}

function RepeaterCard({ node, listPath }: { node: FormNode; listPath: ValuePath }) {
  const { values, setValueAt, instanceId, Children } = useRuntime();
  const raw = getAt(values, listPath);
  const rows: unknown[] = Array.isArray(raw) ? raw : [];
  const keys = useRef<string[]>([]);
  keys.current = fitKeys(keys.current, rows.length);
  const [over, setOver] = useState<number | null>(null);
  const sortable = node.props.sortable === true && rows.length >= 2;
  const dragType = `${DRAG_TYPE_PREFIX}${instanceId}:${node.id}`;
  const instanceKey = `${instanceId}|${node.id}|${JSON.stringify(listPath)}`;

  const write = (nextRows: unknown[], nextKeys: string[]) => {
    keys.current = nextKeys;
    setValueAt(listPath, nextRows);
  };
  const addTop = () => write([{}, ...rows], [randomKey(), ...keys.current]);
  const addBottom = () => write([...rows, {}], [...keys.current, randomKey()]);
  const remove = (i: number) =>
    write(
      rows.filter((_row, at) => at !== i),
      keys.current.filter((_key, at) => at !== i),
    );
  const onDragStart = (event: DragEvent, index: number) => {
    event.dataTransfer.setData(dragType, JSON.stringify({ instanceKey, index }));
    event.dataTransfer.setData('text/plain', String(index));
    event.dataTransfer.effectAllowed = 'move';
  };
  const carriesOurs = (event: DragEvent) => event.dataTransfer.types.includes(dragType.toLowerCase());
  const onDrop = (event: DragEvent, to: number) => {
    setOver(null);
    if (!carriesOurs(event)) return;
    event.preventDefault();
    const from = readDrop(event.dataTransfer.getData(dragType), instanceKey, rows.length);
    if (from === null || from === to) return;
    write(moveItem(rows, from, to), moveItem(keys.current, from, to));
  };
  const title =
    typeof node.props.title === 'string' && node.props.title ? node.props.title : FORM_TEXTS.repeaterHeading;

  return (
    <section className="qz-rt-repeater">
      <header className="qz-rt-repeater__head">
        <div>
          <h3 className="qz-rt-panel__title">{title}</h3>
          {node.props.description ? <p className="qz-rt-panel__desc">{String(node.props.description)}</p> : null}
        </div>
        <button type="button" className="qz-rt-button" onClick={addTop}>
          <Plus size={14} aria-hidden="true" />
          {FORM_TEXTS.add}
        </button>
      </header>
      {rows.length === 0 ? <p className="qz-rt-repeater__empty">{FORM_TEXTS.noRows}</p> : null}
      {rows.map((_row, i) => (
        <div
          key={keys.current[i]}
          className={`qz-rt-row${over === i ? ' qz-rt-row--over' : ''}`}
          data-qz-row-index={i}
          onDragOver={(event) => {
            if (!sortable || !carriesOurs(event)) return;
            event.preventDefault();
            if (over !== i) setOver(i);
          }}
          onDragLeave={() => setOver((current) => (current === i ? null : current))}
          onDrop={(event) => onDrop(event, i)}
        >
          <div className="qz-rt-row__head">
            {sortable ? (
              <span
                className="qz-rt-row__handle"
                draggable
                title={FORM_TEXTS.dragRow}
                aria-hidden="true"
                onDragStart={(event) => onDragStart(event, i)}
                onDragEnd={() => setOver(null)}
              >
                <GripVertical size={14} />
              </span>
            ) : null}
            <span className="qz-rt-row__title">{FORM_TEXTS.row(i + 1)}</span>
            <button
              type="button"
              className="qz-rt-icon-button"
              title={FORM_TEXTS.removeRow}
              aria-label={FORM_TEXTS.removeRow}
              onClick={() => remove(i)}
            >
              <Trash2 size={14} aria-hidden="true" />
            </button>
          </div>
          <div className="qz-rt-row__body" style={containerStyle(node.props, true)}>
            <Children nodes={node.children} path={[...listPath, i]} />
          </div>
        </div>
      ))}
      <button type="button" className="qz-rt-button qz-rt-button--wide" onClick={addBottom}>
        <Plus size={14} aria-hidden="true" />
        {FORM_TEXTS.add}
      </button>
    </section>
  );
}
