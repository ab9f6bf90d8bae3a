import { afterEach, describe, expect, it, vi } from 'vitest';
import { revealField } from './jump';

function form() {
  document.body.innerHTML = `
    <form>
      <div data-qz-node-id="name" data-qz-path-key="name"><input id="name" /></div>
      <div data-qz-node-id="weight" data-qz-path-key="weight"><input id="weight" /></div>
      <button type="submit" id="send">Отправить</button>
    </form>`;
  return document.querySelector('form')!;
}

const frames: FrameRequestCallback[] = [];
const runFrames = () => {
  while (frames.length) frames.shift()!(0);
};

afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
});

describe('revealing a field', () => {
  it.each([
    ['focuses the field when the focus stayed where it was', false, 'name'],
    ['leaves the focus where the user moved it meanwhile', true, 'weight'],
  ])('%s', (_name, userMoved, focused) => {
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run));
    const container = form();
    document.getElementById('send')!.focus();
    revealField(container, 'name', 'name');
    if (userMoved) document.getElementById('weight')!.focus();
    runFrames();
    expect(document.activeElement?.id).toBe(focused);
    expect(container.querySelector('[data-qz-node-id="name"]')!.classList.contains('qz-rt-attn')).toBe(true);
  });
});
