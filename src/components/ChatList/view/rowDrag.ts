// The drag handlers of a pinned row: pinned rows reorder by dragging one onto another.
import type { DragEvent } from 'react';
import type { RowActions } from './rowTypes';

export function rowDragProps(key: string, actions: RowActions) {
  return {
    draggable: true,
    onDragStart: (event: DragEvent<HTMLDivElement>) => {
      event.dataTransfer.setData('text/plain', key);
      event.dataTransfer.effectAllowed = 'move';
      actions.dragStart(key);
    },
    onDragOver: (event: DragEvent<HTMLDivElement>) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      actions.dragOver(key);
    },
    onDrop: (event: DragEvent<HTMLDivElement>) => {
      event.preventDefault();
      actions.drop(key);
    },
    onDragEnd: () => actions.dragEnd(),
  };
}
