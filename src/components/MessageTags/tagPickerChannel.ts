// The page-wide request to open the tag popover on one message: the message menu sets it, the popover placed by
// the chat window shows it and dismisses it when it closes.
export interface TagPickerTarget {
  messageId: number | string;
  anchor: Element | null;
}

type Listener = (value: TagPickerTarget | null) => void;

function createChannel() {
  let value: TagPickerTarget | null = null;
  const listeners = new Set<Listener>();
  const emit = () => {
    for (const listener of [...listeners]) listener(value);
  };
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
    subscribe: (listener: Listener): (() => void) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

export const tagPickerChannel = createChannel();

/** Opens the tag popover on a message, next to the given element. */
export function openMessageTagPicker(messageId: number | string, anchor: Element | null): void {
  tagPickerChannel.setValue({ messageId, anchor });
}
