import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterAll, beforeAll, beforeEach, expect, test, vi } from 'vitest';
import { useRuntime } from '../../test/apiWorld';
import { AudioPlayer } from './AudioPlayer';

// jsdom plays nothing: the element's play and pause only change its state and send the element's events.
const paused = new WeakMap<HTMLMediaElement, boolean>();
const revoked: string[] = [];

beforeAll(() => {
  vi.spyOn(HTMLMediaElement.prototype, 'paused', 'get').mockImplementation(function (this: HTMLMediaElement) {
    return paused.get(this) ?? true;
  });
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (this: HTMLMediaElement) {
    paused.set(this, false);
    this.dispatchEvent(new Event('play'));
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(function (this: HTMLMediaElement) {
    if (paused.get(this) === false) {
      paused.set(this, true);
      this.dispatchEvent(new Event('pause'));
    }
  });
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => undefined);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => null);
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});

afterAll(() => vi.restoreAllMocks());

beforeEach(() => {
  revoked.length = 0;
  useRuntime({ storageNamespace: 'profile.t' });
});

const playing = (name: string) => screen.getByRole('group', { name }).getAttribute('data-playing');
const playIn = (name: string) =>
  screen.getByRole('group', { name }).querySelector<HTMLButtonElement>('button.qz-audio__play')!;

test('starting one player pauses the other', async () => {
  const user = userEvent.setup();
  render(
    <>
      <AudioPlayer label="Первая" url="/records/1.wav" downloadName="a.wav" />
      <AudioPlayer label="Вторая" url="/records/2.wav" downloadName="b.wav" />
    </>,
  );
  await user.click(playIn('Первая'));
  await waitFor(() => expect(playing('Первая')).toBe('true'));
  expect(playIn('Первая').getAttribute('aria-label')).toBe('Пауза');

  await user.click(playIn('Вторая'));
  await waitFor(() => expect(playing('Вторая')).toBe('true'));
  expect(playing('Первая')).toBe('false');
  expect(playIn('Первая').getAttribute('aria-label')).toBe('Воспроизвести');
});

test('a source resolved on demand: asked once, played when it arrives, revoked when the player goes', async () => {
  const user = userEvent.setup();
  let answer: (value: { url: string; fileName: string }) => void = () => undefined;
  const resolveSource = vi.fn(() => new Promise<{ url: string; fileName: string }>((done) => (answer = done)));
  const view = render(<AudioPlayer label="Запись" resolveSource={resolveSource} downloadName="call-7.wav" />);
  await user.click(playIn('Запись'));
  await user.click(playIn('Запись'));
  expect(resolveSource).toHaveBeenCalledTimes(1);
  expect(playIn('Запись').getAttribute('aria-busy')).toBe('true');
  await act(async () => answer({ url: 'blob:http://x/1', fileName: 'звонок.wav' }));
  await waitFor(() => expect(playing('Запись')).toBe('true'));
  view.unmount();
  expect(revoked).toEqual(['blob:http://x/1']);
});

test('an answer after the player went is revoked and never played', async () => {
  const user = userEvent.setup();
  let answer: (value: string) => void = () => undefined;
  const view = render(
    <AudioPlayer
      label="Запись"
      resolveSource={() => new Promise<string>((done) => (answer = done))}
      downloadName="x.wav"
    />,
  );
  await user.click(playIn('Запись'));
  view.unmount();
  await act(async () => answer('blob:http://x/late'));
  expect(revoked).toEqual(['blob:http://x/late']);
});

test('a failed resolution says so and leaves the player idle; without any source there is no player', async () => {
  const user = userEvent.setup();
  const view = render(<AudioPlayer label="Запись" resolveSource={() => Promise.resolve(null)} downloadName="x.wav" />);
  await user.click(playIn('Запись'));
  expect(await screen.findByRole('alert')).toHaveProperty('textContent', 'Не удалось загрузить запись');
  expect(playing('Запись')).toBe('false');
  view.rerender(<AudioPlayer label="Запись" />);
  expect(screen.queryByRole('group')).toBeNull();
});
