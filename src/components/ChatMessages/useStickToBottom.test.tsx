import { renderHook } from '@testing-library/react';
import { useStickToBottom } from './useStickToBottom';

/** A scroll box of `clientHeight` 500 whose content height the test sets; scrollTop is clamped like a browser's. */
function scrollBox(contentHeight: number) {
  const element = document.createElement('div');
  let height = contentHeight;
  let top = 0;
  Object.defineProperties(element, {
    scrollHeight: { get: () => height },
    clientHeight: { get: () => 500 },
    scrollTop: {
      get: () => top,
      set: (value: number) => (top = Math.max(0, Math.min(value, height - 500))),
    },
  });
  return { element, grow: (to: number) => (height = to) };
}

describe('sticking to the bottom', () => {
  it.each([
    ['content grows under a reader at the bottom: the view follows', 0, 2500],
    ['the reader scrolled up 400 px before the scroll event came: the view stays', 400, 1100],
  ])('%s', (_, scrolledUp, expectedTop) => {
    const box = scrollBox(2000);
    const containerRef = { current: box.element };
    const { result, rerender } = renderHook(() => useStickToBottom(containerRef, { current: null }, true));
    result.current.scrollToBottom('instant');
    expect(box.element.scrollTop).toBe(1500);
    if (scrolledUp) box.element.scrollTop -= scrolledUp;
    else box.grow(3000);
    rerender();
    expect(box.element.scrollTop).toBe(expectedTop);
  });
});
