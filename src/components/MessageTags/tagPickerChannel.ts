// The page-wide request to open the tag popover on one message: the message menu sets it, the popover placed by
// the chat window shows it and dismisses it when it closes.
import { Emitter } from '../../lib/emitter';

export interface TagPickerTarget {
  messageId: number | string;
  anchor: Element | null;
}

type Listener = (value: TagPickerTarget | null) => void;

function createChannel() {
  let value: TagPickerTarget | null = null;
  const changes = new Emitter<{ change: [value: TagPickerTarget | null] }>();
  const emit = () => changes.emit('change', value);
  return {
    getValue: () => value,
    setValue: (next: TagPickerTarget) => {
      value = next;
      emit();
    },
    dismiss: () => {
      if (value === null) return;
      value = null;
      emit();
    },
    subscribe: (listener: Listener): (() => void) => changes.on('change', listener),
  };
}

export const tagPickerChannel = createChannel();

/** Opens the tag popover on a message, next to the given element. */
export function openMessageTagPicker(messageId: number | string, anchor: Element | null): void {
  tagPickerChannel.setValue({ messageId, anchor });
}
