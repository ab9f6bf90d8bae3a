// "Порядок блоков": the card's blocks by title, moved by dragging one over another (or by the arrow buttons).
import { ArrowDown, ArrowUp, GripVertical } from 'lucide-react';
import { useRef, useState } from 'react';
import { Button, DialogShell, IconButton } from '../../tolvane/ui';
import { CARD_TEXTS as T } from './texts';

export interface BlockEntry {
  id: string;
  title: string;
}

export function movedTo<T>(items: T[], from: number, to: number): T[] {
  if (from === to || from < 0 || to < 0 || from >= items.length || to >= items.length) return items;
  const next = [...items];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

interface Props {
  blocks: BlockEntry[];
  onSave: (order: string[]) => void;
  onClose: () => void;
}

export function BlockOrderDialog({ blocks, onSave, onClose }: Props) {
  const [items, setItems] = useState(blocks);
  const dragged = useRef<number | null>(null);
  return (
    <DialogShell open title={T.order} onOpenChange={(open) => !open && onClose()} panelClassName="qz-client-dialog">
      <ol className="qz-client-order">
        {items.map((block, index) => (
          <li
            key={block.id}
            className="qz-client-order__item"
            data-block-id={block.id}
            draggable
            onDragStart={(event) => {
              event.dataTransfer.effectAllowed = 'move';
              event.dataTransfer.setData('text/plain', block.id);
              dragged.current = index;
            }}
            onDragOver={(event) => {
              event.preventDefault();
              const from = dragged.current;
              if (from === null || from === index) return;
              setItems((before) => movedTo(before, from, index));
              dragged.current = index;
            }}
            onDrop={(event) => {
              event.preventDefault();
              dragged.current = null;
            }}
          >
            <GripVertical size={14} aria-hidden="true" className="qz-client-order__grip" />
            <span className="qz-client-order__title">{block.title}</span>
            <IconButton
              size="sm"
              aria-label={`${T.moveUp}: ${block.title}`}
              disabled={index === 0}
              onClick={() => setItems((before) => movedTo(before, index, index - 1))}
            >
              <ArrowUp size={14} aria-hidden="true" />
            </IconButton>
            <IconButton
              size="sm"
              aria-label={`${T.moveDown}: ${block.title}`}
              disabled={index === items.length - 1}
              onClick={() => setItems((before) => movedTo(before, index, index + 1))}
            >
              <ArrowDown size={14} aria-hidden="true" />
            </IconButton>
          </li>
        ))}
      </ol>
      <div className="qz-client-dialog__actions">
        <Button variant="ghost" onClick={onClose}>
          {T.cancel}
        </Button>
        <Button
          onClick={() => {
            onSave(items.map((item) => item.id));
            onClose();
          }}
        >
          {T.save}
        </Button>
      </div>
    </DialogShell>
  );
}
