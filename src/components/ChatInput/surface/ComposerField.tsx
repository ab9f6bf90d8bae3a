// The text field: grows with its text up to twelve lines; the chat's placeholder is its label.
import type { KeyboardEvent, Ref } from 'react';
import TextareaAutosize from 'react-textarea-autosize';

export interface ComposerFieldProps {
  fieldRef: Ref<HTMLTextAreaElement>;
  placeholder: string;
  text: string;
  disabled: boolean;
  readOnly: boolean;
  onText: (value: string) => void;
  onBlur: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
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
}: ComposerFieldProps) {
  return (
    <TextareaAutosize
      ref={fieldRef}
      className="qz-composer-field"
      data-qz-object-drop="true"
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
    />
  );
}
