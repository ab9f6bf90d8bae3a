// The text field: grows with its text up to twelve lines; the chat's placeholder is its label. It takes pasted
// images and business objects dropped on it.
import type { ClipboardEvent, DragEvent, KeyboardEvent, Ref } from 'react';
import TextareaAutosize from 'react-textarea-autosize';
import { OBJECT_DROP_ATTRIBUTES } from '../state/objectDrop';

export interface ComposerFieldProps {
  fieldRef: Ref<HTMLTextAreaElement>;
  placeholder: string;
  text: string;
  disabled: boolean;
  readOnly: boolean;
  onText: (value: string) => void;
  onBlur: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
  onPaste?: (event: ClipboardEvent<HTMLTextAreaElement>) => void;
  /** A business object dropped on the field. */
  onDrop?: (event: DragEvent<HTMLTextAreaElement>) => void;
}

export function ComposerField({
  fieldRef,
  placeholder,
  text,
  disabled,
  readOnly,
  onText,
  onBlur,
  onKeyDown,
  onPaste,
  onDrop,
}: ComposerFieldProps) {
  return (
    <TextareaAutosize
      ref={fieldRef}
      className="qz-composer-field"
      {...OBJECT_DROP_ATTRIBUTES}
      data-qzchat-target="composer-field"
      aria-label={placeholder}
      placeholder={placeholder}
      minRows={1}
      maxRows={12}
      value={text}
      disabled={disabled}
      readOnly={readOnly}
      onChange={(event) => onText(event.target.value)}
      onBlur={onBlur}
      onKeyDown={onKeyDown}
      onPaste={onPaste}
      onDrop={onDrop}
    />
  );
}
