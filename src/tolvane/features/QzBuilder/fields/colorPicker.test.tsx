import { fireEvent, render, screen } from '@testing-library/react';
import '../../../ui/testing/domStubs';
import { COLOR_STYLE_ID } from './colorStyle';
import { QzColorPicker } from './QzColorPicker';
import { RECENT_COLORS_KEY } from './recentColors';

const textbox = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Цвет' });

beforeEach(() => localStorage.clear());

describe('QzColorPicker', () => {
  it('typing sets a complete colour at once, ignores an incomplete one, and blank or "×" report null', () => {
    const onChange = vi.fn();
    render(<QzColorPicker onChange={onChange} />);
    fireEvent.change(textbox(), { target: { value: '0097a7' } });
    expect(onChange).toHaveBeenLastCalledWith('#0097a7');
    fireEvent.change(textbox(), { target: { value: '0097a' } });
    expect(onChange).toHaveBeenCalledTimes(1);
    fireEvent.blur(textbox());
    expect(textbox().value).toBe('#0097a7');
    fireEvent.change(textbox(), { target: { value: ' ' } });
    expect(onChange).toHaveBeenLastCalledWith(null);
    fireEvent.click(screen.getByRole('button', { name: 'Очистить' }));
    expect(onChange).toHaveBeenLastCalledWith(null);
    expect(textbox().placeholder).toBe('Нет цвета');
  });

  it('stores set colours as recent ones (and offers them), unless a recent list is given', () => {
    const { unmount } = render(<QzColorPicker />);
    expect(screen.queryByRole('button', { name: 'Недавние цвета' })).toBeNull();
    fireEvent.change(textbox(), { target: { value: '#ABC' } });
    expect(JSON.parse(localStorage.getItem(RECENT_COLORS_KEY) ?? '[]')).toEqual(['#aabbcc']);
    // The swatches sit in a fly-out shown on hover or focus of the recent-colours button.
    screen.getByRole('button', { name: 'Выбрать цвет #aabbcc', hidden: true });
    unmount();

    localStorage.clear();
    const onChange = vi.fn();
    render(<QzColorPicker recentColors={['#112233']} onChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: 'Выбрать цвет #112233', hidden: true }));
    fireEvent.change(textbox(), { target: { value: '#445566' } });
    expect(onChange.mock.calls).toEqual([['#112233'], ['#445566']]);
    expect(localStorage.getItem(RECENT_COLORS_KEY)).toBeNull();
  });

  it('adds its style element once, however many pickers mount', () => {
    render(
      <>
        <QzColorPicker value="#ff0000" />
        <QzColorPicker value={null} />
      </>,
    );
    expect(document.querySelectorAll(`style#${COLOR_STYLE_ID}`)).toHaveLength(1);
    expect(screen.getAllByRole<HTMLInputElement>('textbox', { name: 'Цвет' })[0].value).toBe('#ff0000');
  });

  it('the editor opens on teal without a colour; "OK" applies it, the hex field reloads it', async () => {
    const onChange = vi.fn();
    render(<QzColorPicker onChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: 'Открыть палитру' }));
    const hex = await screen.findByRole<HTMLInputElement>('textbox', { name: 'HEX' });
    expect(hex.value).toBe('#0097a7');
    fireEvent.change(hex, { target: { value: '#ff000080' } });
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(onChange).toHaveBeenLastCalledWith('rgba(255,0,0,0.5)');
  });
});
