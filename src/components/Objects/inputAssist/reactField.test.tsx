import { act, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';

vi.mock('../../../api/objectApi', () => ({
  postObjectResolve: vi.fn(async () => []),
  fetchObjectTypes: vi.fn(async () => null),
  searchDirectoryObjects: vi.fn(async () => null),
}));

const { bindObjectInputs } = await import('./bindInputs');

function Controlled({ onText }: { onText: (text: string) => void }) {
  const [text, setText] = useState('');
  return (
    <textarea
      aria-label="Заметка"
      value={text}
      onChange={(event) => {
        setText(event.target.value);
        onText(event.target.value);
      }}
    />
  );
}

describe('the assistant on a React-controlled field', () => {
  it('writes so that the component keeps the new text', async () => {
    const seen: string[] = [];
    render(<Controlled onText={(text) => seen.push(text)} />);
    bindObjectInputs(document.body);
    const field = screen.getByLabelText<HTMLTextAreaElement>('Заметка');
    field.focus();
    await act(async () => {
      // What typing does: the native setter, then the input event React listens to.
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')?.set?.call(field, 'см @object');
      field.setSelectionRange(10, 10);
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await act(async () => document.querySelector<HTMLButtonElement>('.qz-object-assist__start')?.click());
    expect(seen.at(-1)).toBe('см @OBJECT:');
    expect(field.value).toBe('см @OBJECT:');
  });
});
