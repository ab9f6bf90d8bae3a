import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import '../../../ui/testing/domStubs';
import { normalizeDateTime } from '../form/dates';
import { shownDateTime } from './dateText';
import { QzDatePicker } from './QzDatePicker';
import { QzDateTimePicker } from './QzDateTimePicker';
import { QzRadioGroup } from './QzRadioGroup';
import { QzDateRuntimeField, QzRadioRuntimeField, QzSelectRuntimeField } from './runtimeFields';

describe('QzDatePicker, controlled', () => {
  it('edits a local copy while focused: a partial date reports nothing, a blank copy on leaving reports null', () => {
    const onValueChange = vi.fn();
    render(<QzDatePicker label="Дата" value="2025-03-01" onValueChange={onValueChange} />);
    const input = screen.getByLabelText<HTMLInputElement>('Дата');
    fireEvent.focus(input);
    // A browser reports a half-typed date as the empty text; the copy follows and nothing is reported yet.
    fireEvent.change(input, { target: { value: '' } });
    expect(onValueChange).not.toHaveBeenCalled();
    expect(input.value).toBe('');
    fireEvent.blur(input);
    expect(onValueChange).toHaveBeenCalledWith(null);
    expect(onValueChange).toHaveBeenCalledTimes(1);
    // Unfocused it shows the value again (the parent did not take the null here).
    expect(input.value).toBe('2025-03-01');
  });

  it('a full date is reported as it is typed; the value stays what the parent holds once focus leaves', () => {
    function Parent() {
      const [value, setValue] = useState<string | null>('2025-03-01');
      return (
        <>
          <QzDatePicker label="Дата" value={value} onValueChange={setValue} />
          <output>{String(value)}</output>
        </>
      );
    }
    render(<Parent />);
    const input = screen.getByLabelText<HTMLInputElement>('Дата');
    fireEvent.focus(input);
    fireEvent.change(input, { target: { value: '2025-04-02' } });
    expect(screen.getByText('2025-04-02', { selector: 'output' })).toBeTruthy();
    fireEvent.blur(input);
    expect(input.value).toBe('2025-04-02');
  });

  it('shows a date object as its local day and null as nothing', () => {
    const { rerender } = render(<QzDatePicker label="Дата" value={new Date(2024, 0, 9, 23, 30)} />);
    expect(screen.getByLabelText<HTMLInputElement>('Дата').value).toBe('2024-01-09');
    rerender(<QzDatePicker label="Дата" value={null} />);
    expect(screen.getByLabelText<HTMLInputElement>('Дата').value).toBe('');
  });
});

describe('QzDateTimePicker', () => {
  it.each([
    ['with seconds', true, undefined, '1'],
    ['without seconds', false, undefined, null],
    ['a given step', true, 60, '60'],
  ])('%s', (_name, withSeconds, step, expected) => {
    render(<QzDateTimePicker label="Срок" withSeconds={withSeconds} step={step} />);
    expect(screen.getByLabelText('Срок').getAttribute('step')).toBe(expected);
  });

  it('reports the control text, or null when blank; a date object shows its local time with seconds', () => {
    const onValueChange = vi.fn();
    render(
      <QzDateTimePicker
        label="Срок"
        withSeconds
        defaultValue={new Date(2026, 1, 3, 4, 5, 6)}
        onValueChange={onValueChange}
      />,
    );
    const input = screen.getByLabelText<HTMLInputElement>('Срок');
    expect(input.getAttribute('value')).toBe('2026-02-03T04:05:06');
    fireEvent.change(input, { target: { value: '2026-02-03T04:05:07' } });
    // jsdom writes the control's value with milliseconds; a browser leaves them out.
    expect(onValueChange).toHaveBeenLastCalledWith(expect.stringMatching(/^2026-02-03T04:05:07/));
    fireEvent.change(input, { target: { value: '' } });
    expect(onValueChange).toHaveBeenLastCalledWith(null);
  });

  it('normalisation keeps the seconds only with withSeconds', () => {
    expect(normalizeDateTime('2026-02-03T04:05:07', false)).toBe('2026-02-03T04:05');
    expect(normalizeDateTime('2026-02-03 04:05', true)).toBe('2026-02-03T04:05:00');
    expect(normalizeDateTime('2026-02-03T24:05', false)).toBeNull();
  });
});

describe('QzRadioGroup', () => {
  const options = [
    { id: 'a', label: 'Первый' },
    { id: 2, label: 'Второй' },
    { id: 'c', label: 'Третий', disabled: true },
  ];

  it('reports an option by its own id (2 stays a number) and names options qz-radio-{name}-{i}', () => {
    const onValueChange = vi.fn();
    render(<QzRadioGroup label="Выбор" name="pick" options={options} value="2" onValueChange={onValueChange} />);
    expect(screen.getByLabelText<HTMLInputElement>('Второй').checked).toBe(true);
    expect(screen.getByLabelText('Третий').id).toBe('qz-radio-pick-2');
    expect(screen.getByLabelText<HTMLInputElement>('Третий').disabled).toBe(true);
    fireEvent.click(screen.getByLabelText('Первый'));
    expect(onValueChange).toHaveBeenLastCalledWith('a');
  });

  it('a required group marks its caption; a blank or non-scalar value is no choice', () => {
    const onValueChange = vi.fn();
    render(<QzRadioGroup label="Выбор" required options={options} value={{ id: 2 }} onValueChange={onValueChange} />);
    expect(screen.getByText('*')).toBeTruthy();
    expect(screen.getAllByRole<HTMLInputElement>('radio').some((radio) => radio.checked)).toBe(false);
    expect(screen.getByLabelText('Первый').id).toBe('qz-radio-field-0');
    fireEvent.click(screen.getByLabelText('Второй'));
    expect(onValueChange).toHaveBeenLastCalledWith(2);
  });
});

describe('runtime wrappers', () => {
  it.each([
    ['a valid default within the bounds', '2025-05-10', '2025-05-01', undefined, '2025-05-10'],
    ['a default before min', '2025-04-10', '2025-05-01', undefined, null],
    ['crossed bounds: the default fails one of them', '2025-04-15', '2025-05-01', '2025-04-01', null],
    ['an unreadable default', '30.02.2025', undefined, undefined, null],
  ])('date: %s', (_name, fallback, min, max, expected) => {
    const onValueChange = vi.fn();
    render(
      <QzDateRuntimeField
        value={null}
        runtimeDefaultValue={fallback}
        min={min}
        max={max}
        onValueChange={onValueChange}
      />,
    );
    if (expected === null) expect(onValueChange).not.toHaveBeenCalled();
    else expect(onValueChange).toHaveBeenCalledExactlyOnceWith(expected);
  });

  it('a date that is set keeps its value; the radio default is reported once when empty', () => {
    const onDate = vi.fn();
    render(<QzDateRuntimeField value="2025-01-01" runtimeDefaultValue="2025-02-02" onValueChange={onDate} />);
    expect(onDate).not.toHaveBeenCalled();
    const onRadio = vi.fn();
    const { rerender } = render(
      <QzRadioRuntimeField
        options={[{ id: 2, label: 'Два' }]}
        value=""
        runtimeDefaultValue={2}
        onValueChange={onRadio}
      />,
    );
    rerender(
      <QzRadioRuntimeField
        options={[{ id: 2, label: 'Два' }]}
        value=""
        runtimeDefaultValue={2}
        onValueChange={onRadio}
      />,
    );
    expect(onRadio).toHaveBeenCalledExactlyOnceWith(2);
  });

  it('select: the single default is reported with no option, the multiple one with an empty list', () => {
    const single = vi.fn();
    render(<QzSelectRuntimeField options={['x', 'y']} value={null} defaultValue="y" onChange={single} />);
    expect(single).toHaveBeenCalledExactlyOnceWith('y', null);
    const multiple = vi.fn();
    render(
      <QzSelectRuntimeField multiple options={['x', 'y']} values={[]} defaultValues={['x']} onChange={multiple} />,
    );
    expect(multiple).toHaveBeenCalledExactlyOnceWith(['x'], []);
  });
});

describe('QzDateTimePicker, uncontrolled', () => {
  it('shows a date default as local minutes (seconds on request) and reports a blank value as null', () => {
    const date = new Date(2026, 0, 5, 7, 3, 9);
    expect(shownDateTime(date, false)).toBe('2026-01-05T07:03');
    expect(shownDateTime(date, true)).toBe('2026-01-05T07:03:09');
    expect(shownDateTime('2026-02-01T10:00', false)).toBe('2026-02-01T10:00');
    const onValueChange = vi.fn();
    render(<QzDateTimePicker label="Когда" defaultValue={date} withSeconds onValueChange={onValueChange} />);
    const input = screen.getByLabelText<HTMLInputElement>('Когда');
    expect(input.defaultValue).toBe('2026-01-05T07:03:09');
    expect(input.step).toBe('1');
    fireEvent.change(input, { target: { value: '' } });
    expect(onValueChange).toHaveBeenLastCalledWith(null);
  });
});
