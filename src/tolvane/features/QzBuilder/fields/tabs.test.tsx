import { fireEvent, render, screen } from '@testing-library/react';
import { QzFormTabs } from './QzFormTabs';
import { tabKeyTarget, tabsPlacement } from './tabsPlacement';

describe('form tab placement', () => {
  it.each([
    ['top-start', 'horizontal', 'top', 'start'],
    ['left', 'horizontal', 'left', 'center'],
    ['bottom', 'horizontal', 'bottom', 'start'],
    ['middle-nowhere', 'horizontal', 'top', 'start'],
    ['top-end', 'vertical', 'right', 'start'],
    ['bottom-end', 'vertical', 'right', 'end'],
    ['top-start', 'vertical', 'left', 'start'],
    ['bottom-start', 'vertical', 'left', 'end'],
    ['right-center', 'vertical', 'right', 'center'],
  ] as const)('%s, %s → %s/%s', (placement, direction, side, align) => {
    expect(tabsPlacement(placement, direction)).toEqual({ side, align });
  });

  it('keys move along the strip with wrap-around; Home and End go to the ends', () => {
    expect(tabKeyTarget('ArrowRight', 2, 3, 'horizontal')).toBe(0);
    expect(tabKeyTarget('ArrowLeft', 0, 3, 'horizontal')).toBe(2);
    expect(tabKeyTarget('ArrowDown', 0, 3, 'horizontal')).toBeNull();
    expect(tabKeyTarget('ArrowUp', 0, 3, 'vertical')).toBe(2);
    expect(tabKeyTarget('End', 0, 3, 'vertical')).toBe(2);
  });
});

describe('QzFormTabs', () => {
  const tabs = [
    { id: 'a', label: 'Общее', content: 'Страница А' },
    { id: 'b', label: 'Доставка', content: 'Страница Б' },
  ];

  it('only the active tab is in the Tab order; arrows move the focus, Enter activates', () => {
    const onChange = vi.fn();
    render(<QzFormTabs tabs={tabs} initialId="a" onChange={onChange} />);
    const [first, second] = screen.getAllByRole('tab');
    expect([first.tabIndex, second.tabIndex]).toEqual([0, -1]);
    first.focus();
    fireEvent.keyDown(first, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(second);
    fireEvent.keyDown(second, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith('b');
    expect(screen.getByRole('tabpanel').textContent).toBe('Страница Б');
  });

  it('without tabs says "No tabs", without an active page "No content"; hidden triggers show only the page', () => {
    const { rerender } = render(<QzFormTabs tabs={[]} />);
    screen.getByText('No tabs');
    screen.getByText('No content');
    rerender(<QzFormTabs tabs={tabs} activeId="b" hideTriggers />);
    expect(screen.queryByRole('tab')).toBeNull();
    screen.getByText('Страница Б');
  });
});
