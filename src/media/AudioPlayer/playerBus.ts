// One player plays at a time in the page: a player about to play announces its id, every other one pauses.
import { AUDIO_PLAY_EVENT } from './texts';

export function newPlayerId(): string {
  const random = Math.random().toString(36).slice(2, 10) || '0';
  return `qz-audio-${random}`;
}

export function announcePlay(id: string): void {
  window.dispatchEvent(new CustomEvent(AUDIO_PLAY_EVENT, { detail: { id } }));
}

/** Calls `pause` whenever another player announces itself; answers the unsubscribe. */
export function onOtherPlayerStarts(id: string, pause: () => void): () => void {
  const listener = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail as { id?: unknown } | null;
    if (detail?.id !== id) pause();
  };
  window.addEventListener(AUDIO_PLAY_EVENT, listener);
  return () => window.removeEventListener(AUDIO_PLAY_EVENT, listener);
}
