import { act, renderHook, waitFor } from '@testing-library/react';
import { TAIL_WINDOW, WINDOW_STEP, firstTailWindow, growWindowUp, messageKey, type WindowKeys } from './timelineModel';
import { useRenderWindow } from './useRenderWindow';

const messages = Array.from({ length: 600 }, (_, index) => ({ id: index + 1, chat_message_id: index + 1 }));
const keys = messages.map((message) => messageKey(message));
const upFrom = (window: WindowKeys, steps: number) => {
  let next = window;
  for (let step = 0; step < steps; step += 1) next = growWindowUp(keys, next) ?? next;
  return next;
};

describe('a jump of the render window wins over an older page asked for before it', () => {
  it('the page that lands after the jump leaves the window at the tail', () => {
    const { result } = renderHook(() => useRenderWindow(messages));
    const far = upFrom(TAIL_WINDOW, 6);
    act(() => void result.current.setWindow(far));
    expect(result.current.range.end).toBeLessThan(600);
    const asked = result.current.jumps();
    act(() => void result.current.setWindow(TAIL_WINDOW));
    act(() => result.current.showAbove(far.start, asked));
    expect(result.current.atTail).toBe(true);
    expect(result.current.rendered.at(-1)).toBe(messages[599]);
  });

  it('a page without a jump in between shows a step above', () => {
    const { result } = renderHook(() => useRenderWindow(messages));
    act(() => void result.current.setWindow(upFrom(TAIL_WINDOW, 3)));
    const before = result.current.range.start;
    const asked = result.current.jumps();
    act(() => result.current.showAbove(keys[before], asked));
    expect(result.current.range.start).toBeLessThan(before);
  });
});

describe('the first render of a view', () => {
  it('holds the tail rows the viewport shows, then the whole tail window', async () => {
    const cap = firstTailWindow(window.innerHeight).cap!;
    expect(cap).toBeLessThan(WINDOW_STEP);
    const { result } = renderHook(() => useRenderWindow(messages));
    expect(result.current.rendered).toHaveLength(cap);
    expect(result.current.rendered.at(-1)).toBe(messages[599]);
    await waitFor(() => expect(result.current.rendered).toHaveLength(WINDOW_STEP));
    expect(result.current.atTail).toBe(true);
  });

  it('a jump before the full window has come is not undone by it', async () => {
    const { result } = renderHook(() => useRenderWindow(messages));
    const far = upFrom(TAIL_WINDOW, 3);
    act(() => void result.current.setWindow(far));
    const range = result.current.range;
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(result.current.range).toEqual(range);
  });
});
