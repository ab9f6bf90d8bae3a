import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import './testing/domStubs';
import { cn } from './cn';
import { Label, QzInput } from './fields';
import { ModalStackProvider, useModalStack } from './modalStack';
import { Checkbox, SwitchRow } from './toggles';

describe('cn', () => {
  it('joins conditional classes and lets the later of two conflicting utilities win', () => {
    const hidden = false;
    expect(cn('qz-ui-btn', hidden && 'hidden', { 'qz-ui-btn--block': true }, ['p-2'], 'p-4')).toBe(
      'qz-ui-btn qz-ui-btn--block p-4',
    );
  });
});

describe('Checkbox and switch row', () => {
  it('size xs draws a 12 px mark; a numeric price reads with " ₽"; indeterminate reaches the native box', () => {
    const onCheckedChange = vi.fn();
    const { container } = render(
      <Checkbox size="xs" price={10} label="Доставка" indeterminate onCheckedChange={onCheckedChange} />,
    );
    const mark = container.querySelector('.qz-ui-checkbox__mark') as SVGElement;
    expect(mark.getAttribute('width')).toBe('12');
    expect(screen.getByText('10 ₽')).toBeTruthy();
    const box = screen.getByRole<HTMLInputElement>('checkbox');
    expect(box.indeterminate).toBe(true);
    expect((container.firstChild as HTMLElement).style.getPropertyValue('--qz-size')).toBe('16px');
    fireEvent.click(box);
    expect(onCheckedChange).toHaveBeenCalledWith(true, expect.anything());
  });

  it('the switch row describes its switch by the "-hint" element', () => {
    render(<SwitchRow id="sound" label="Звук" description="Сигнал при новом сообщении" />);
    const toggle = screen.getByRole('switch', { name: 'Звук' });
    expect(toggle.getAttribute('aria-describedby')).toBe('sound-hint');
    expect(document.getElementById('sound-hint')?.textContent).toBe('Сигнал при новом сообщении');
  });
});

describe('labels and labelled fields', () => {
  it('a double click on a label does not select its text; a nested input keeps its mouse-down', () => {
    render(
      <Label>
        Имя <input aria-label="Имя" />
      </Label>,
    );
    expect(fireEvent.mouseDown(screen.getByText(/Имя/), { detail: 2 })).toBe(false);
    expect(fireEvent.mouseDown(screen.getByRole('textbox'), { detail: 2 })).toBe(true);
  });

  it('the hint button "Подсказка" shows the hint in a tooltip; the description describes the input', async () => {
    render(<QzInput label="Название" hint="Так вас увидят клиенты" description="До 40 знаков" />);
    const input = screen.getByLabelText('Название');
    expect(document.getElementById(input.getAttribute('aria-describedby') ?? '')?.textContent).toBe('До 40 знаков');
    act(() => screen.getByRole('button', { name: 'Подсказка' }).focus());
    expect((await screen.findByRole('tooltip')).textContent).toBe('Так вас увидят клиенты');
  });
});

describe('modal stack', () => {
  it('calls onOpen on the first push only; pop removes the last, close removes all', () => {
    const onOpen = vi.fn();
    const wrapper = ({ children }: { children: ReactNode }) => (
      <ModalStackProvider onOpen={onOpen}>{children}</ModalStackProvider>
    );
    const { result } = renderHook(() => useModalStack<string>(), { wrapper });
    act(() => result.current.push('a'));
    act(() => result.current.push('b'));
    expect(result.current.stack).toEqual(['a', 'b']);
    expect(onOpen).toHaveBeenCalledTimes(1);
    act(() => result.current.pop());
    expect(result.current.stack).toEqual(['a']);
    act(() => result.current.close());
    expect(result.current.stack).toEqual([]);
    act(() => result.current.push('c'));
    expect(onOpen).toHaveBeenCalledTimes(2);
  });

  it('outside a provider the stack is empty and does nothing', () => {
    const { result } = renderHook(() => useModalStack());
    act(() => result.current.push('x'));
    expect(result.current.stack).toEqual([]);
  });
});
