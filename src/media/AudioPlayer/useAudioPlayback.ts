// The player's audio element and what it reports: playing, the position (shown at most every 250 ms, reported to
// the waveform every frame), the duration, the rate, a failed load; one player at a time through the player bus.
import { useCallback, useEffect, useRef, useState } from 'react';
import { clampRate } from './audioModel';
import { mediaCrossOrigin } from './audioFetch';
import { announcePlay, onOtherPlayerStarts } from './playerBus';

const SHOWN_TIME_STEP_MS = 250;

export interface PlaybackOptions {
  id: string;
  address: string;
  durationHint: number;
  ensure: () => Promise<string | null>;
  /** Called with the played fraction on every frame while playing and on every seek. */
  onProgress: (fraction: number) => void;
}

export interface Playback {
  playing: boolean;
  current: number;
  duration: number;
  rate: number;
  loadFailed: boolean;
  toggle: () => void;
  seek: (fraction: number) => void;
  setRate: (rate: number) => void;
}

function knownDuration(audio: HTMLAudioElement | null): number {
  const value = audio?.duration ?? Number.NaN;
  return Number.isFinite(value) && value > 0 ? value : 0;
}

function useAudioElement(id: string) {
  const ref = useRef<HTMLAudioElement | null>(null);
  const [playing, setPlaying] = useState(false);
  const [current, setCurrent] = useState(0);
  const [mediaDuration, setMediaDuration] = useState(0);
  const [loadFailed, setLoadFailed] = useState(false);

  useEffect(() => {
    const audio = new Audio();
    audio.preload = 'metadata';
    ref.current = audio;
    const onDuration = () => setMediaDuration(knownDuration(audio));
    const onPlay = () => setPlaying(true);
    const onPause = () => {
      setPlaying(false);
      setCurrent(audio.currentTime);
    };
    const onEnded = () => {
      setPlaying(false);
      audio.currentTime = 0;
      setCurrent(0);
    };
    const onError = () => {
      if (audio.getAttribute('src')) setLoadFailed(true);
      setPlaying(false);
    };
    const onLoaded = () => setLoadFailed(false);
    const events: [string, () => void][] = [
      ['loadedmetadata', onDuration],
      ['durationchange', onDuration],
      ['play', onPlay],
      ['pause', onPause],
      ['ended', onEnded],
      ['error', onError],
      ['loadeddata', onLoaded],
    ];
    for (const [name, handler] of events) audio.addEventListener(name, handler);
    const stopBus = onOtherPlayerStarts(id, () => audio.pause());
    return () => {
      stopBus();
      for (const [name, handler] of events) audio.removeEventListener(name, handler);
      audio.pause();
      audio.removeAttribute('src');
      audio.load();
      ref.current = null;
    };
  }, [id]);

  return { ref, playing, current, setCurrent, mediaDuration, loadFailed, setLoadFailed };
}

export function useAudioPlayback({ id, address, durationHint, ensure, onProgress }: PlaybackOptions): Playback {
  const media = useAudioElement(id);
  const { ref, setCurrent, setLoadFailed } = media;
  const [rate, setRateState] = useState(1);
  const rateRef = useRef(1);
  const progressRef = useRef(onProgress);
  progressRef.current = onProgress;
  const duration = media.mediaDuration || Math.max(0, durationHint);
  const durationRef = useRef(duration);
  durationRef.current = duration;

  const attach = useCallback(
    (audio: HTMLAudioElement, source: string) => {
      if (audio.getAttribute('src') === source) return;
      audio.crossOrigin = mediaCrossOrigin(source) ?? null;
      audio.src = source;
      setCurrent(0);
      setLoadFailed(false);
    },
    [setCurrent, setLoadFailed],
  );

  // A new address replaces the one playing.
  useEffect(() => {
    const audio = ref.current;
    const attached = audio?.getAttribute('src');
    if (!audio || !address || !attached || attached === address) return;
    audio.pause();
    attach(audio, address);
  }, [address, attach, ref]);

  // Every frame while playing: the waveform follows; the shown time steps at most every 250 ms.
  useEffect(() => {
    const audio = ref.current;
    if (!media.playing || !audio) return undefined;
    let frame = 0;
    let shownAt = -Infinity;
    const tick = (now: number) => {
      const total = knownDuration(audio) || durationRef.current;
      progressRef.current(total > 0 ? audio.currentTime / total : 0);
      if (now - shownAt >= SHOWN_TIME_STEP_MS) {
        shownAt = now;
        setCurrent(audio.currentTime);
      }
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [media.playing, ref, setCurrent]);

  const play = useCallback(async () => {
    const source = await ensure();
    const audio = ref.current;
    if (!source || !audio) return;
    attach(audio, source);
    audio.playbackRate = rateRef.current;
    announcePlay(id);
    try {
      await audio.play();
    } catch {
      // Refused or interrupted: the element's own events tell what happened.
    }
  }, [attach, ensure, id, ref]);

  const toggle = useCallback(() => {
    const audio = ref.current;
    if (audio && !audio.paused) audio.pause();
    else void play();
  }, [play, ref]);

  const seek = useCallback(
    (fraction: number) => {
      const audio = ref.current;
      const total = durationRef.current;
      if (!audio || !audio.getAttribute('src') || !(total > 0)) return;
      const part = Math.min(1, Math.max(0, fraction));
      audio.currentTime = part * total;
      setCurrent(audio.currentTime);
      progressRef.current(part);
    },
    [ref, setCurrent],
  );

  const setRate = useCallback(
    (value: number) => {
      const next = clampRate(value);
      rateRef.current = next;
      setRateState(next);
      if (ref.current) ref.current.playbackRate = next;
    },
    [ref],
  );

  return {
    playing: media.playing,
    current: media.current,
    duration,
    rate,
    loadFailed: media.loadFailed,
    toggle,
    seek,
    setRate,
  };
}
