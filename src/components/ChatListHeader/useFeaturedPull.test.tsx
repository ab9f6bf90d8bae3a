import { act, render } from '@testing-library/react';
import { useState } from 'react';
import { StaffTopBar } from './StaffTopBar';

// Frames run when the test says so.
let frames: FrameRequestCallback[] = [];
beforeEach(() => {
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('cancelAnimationFrame', () => undefined);
});
afterEach(() => vi.unstubAllGlobals());
const runFrames = (count: number) => {
  for (let index = 0; index < count; index += 1) {
    const due = frames;
    frames = [];
    act(() => due.forEach((callback) => callback(0)));
  }
};

let showBody: (shown: boolean) => void = () => undefined;
function List({ bodyAtStart }: { bodyAtStart: boolean }) {
  const [body, setBody] = useState(bodyAtStart);
  showBody = setBody;
  return (
    <div data-qzchat-list-root="true">
      <div data-testid="overlay" />
      <div data-qzchat-list-header="staff">
        <StaffTopBar pullable featured={<span />} searchButton={<button type="button">Поиск</button>} />
      </div>
      {body ? <div data-qzchat-chat-list-scroll="true" data-testid="body" /> : null}
    </div>
  );
}

const bar = () => document.querySelector<HTMLElement>('[data-qzchat-staff-top-bar="true"]')!;
const expand = () => bar().style.getPropertyValue('--qzchat-featured-expand');
const wheel = (target: Element, deltaY: number, ctrlKey = false) => {
  const event = new WheelEvent('wheel', { deltaY, ctrlKey, bubbles: true, cancelable: true });
  act(() => void target.dispatchEvent(event));
  return event.defaultPrevented;
};
const touch = (target: Element, type: string, clientY?: number) => {
  const event = new Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'touches', { value: clientY === undefined ? [] : [{ clientY }] });
  act(() => void target.dispatchEvent(event));
  return event.defaultPrevented;
};

describe('useFeaturedPull', () => {
  it('finds a list body that appears on a later frame', () => {
    render(<List bodyAtStart={false} />);
    expect(expand()).toBe('0');
    runFrames(3);
    act(() => showBody(true));
    runFrames(1);
    const body = document.querySelector('[data-testid="body"]')!;
    expect(wheel(body, -140)).toBe(true);
    expect(expand()).toBe('0.5');
    expect(bar().style.getPropertyValue('--qzchat-featured-bar-height')).toBe('105px');
  });

  it('stops looking for a missing body after 30 frames', () => {
    render(<List bodyAtStart={false} />);
    runFrames(29);
    expect(frames).toHaveLength(1);
    runFrames(1);
    expect(frames).toHaveLength(0);
  });

  it('leaves alone a wheel outside the header and the body', () => {
    const { getByTestId } = render(<List bodyAtStart />);
    expect(wheel(getByTestId('overlay'), -140)).toBe(false);
    expect(wheel(bar(), -140)).toBe(true);
    expect(expand()).toBe('0.5');
  });

  it('follows a finger: tiny moves add up, and a list scroll resets', () => {
    const { getByTestId } = render(<List bodyAtStart />);
    const body = getByTestId('body');
    touch(body, 'touchstart', 100);
    expect(touch(body, 'touchmove', 100.2)).toBe(true);
    expect(expand()).toBe('0');
    // 0.36 px from the start counts (0.003), though 0.16 px from the last move would not.
    touch(body, 'touchmove', 100.36);
    expect(Number(expand())).toBeCloseTo(0.003, 6);
    touch(body, 'touchmove', 160.36);
    expect(Number(expand())).toBeCloseTo(0.503, 6);
    touch(body, 'touchmove', 110.36);
    expect(Number(expand())).toBeCloseTo(0.003, 6);
    touch(body, 'touchend');

    touch(body, 'touchstart', 0);
    touch(body, 'touchmove', 120);
    expect(expand()).toBe('1');
    Object.defineProperty(body, 'scrollTop', { value: 2, configurable: true });
    act(() => void body.dispatchEvent(new Event('scroll')));
    expect(expand()).toBe('0');
  });
});
