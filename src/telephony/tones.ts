// Ringback and ringtone from one Web Audio context of the page.
type Mode = 'ringback' | 'ringtone' | null;

interface Beep {
  frequency: number;
  at: number;
  length: number;
  level: number;
}

const PATTERNS: Record<'ringback' | 'ringtone', { beeps: Beep[]; everyMs: number }> = {
  ringback: { beeps: [{ frequency: 425, at: 0, length: 1, level: 0.08 }], everyMs: 5_000 },
  ringtone: {
    beeps: [
      { frequency: 800, at: 0, length: 0.35, level: 0.12 },
      { frequency: 1_000, at: 0.4, length: 0.35, level: 0.12 },
    ],
    everyMs: 2_000,
  },
};

export interface TelephonyTones {
  startRingback(): void;
  startRingtone(): void;
  stop(): void;
  unlock(): Promise<void>;
  /** Whether the context is not running (tones would be silent). */
  blocked(): boolean;
}

export function createTelephonyTones(onBlockedChange: (blocked: boolean) => void): TelephonyTones {
  let context: AudioContext | null = null;
  let mode: Mode = null;
  let timer: ReturnType<typeof setInterval> | null = null;

  const ensure = (): AudioContext | null => {
    if (context && context.state !== 'closed') return context;
    if (typeof AudioContext !== 'function') return null;
    try {
      context = new AudioContext();
      context.onstatechange = () => onBlockedChange(context?.state !== 'running');
    } catch {
      context = null;
    }
    return context;
  };

  const beep = (ctx: AudioContext, { frequency, at, length, level }: Beep) => {
    const start = ctx.currentTime + at;
    const end = start + length;
    const oscillator = ctx.createOscillator();
    const gain = ctx.createGain();
    oscillator.type = 'sine';
    oscillator.frequency.value = frequency;
    gain.gain.setValueAtTime(0.0001, start);
    gain.gain.exponentialRampToValueAtTime(level, start + 0.03);
    gain.gain.setValueAtTime(level, Math.max(start + 0.03, end - 0.05));
    gain.gain.exponentialRampToValueAtTime(0.0001, end);
    oscillator.connect(gain);
    gain.connect(ctx.destination);
    oscillator.start(start);
    oscillator.stop(end + 0.02);
  };

  const play = (which: 'ringback' | 'ringtone') => {
    const ctx = ensure();
    if (!ctx) return;
    const run = () => {
      if (ctx.state === 'suspended') void ctx.resume().catch(() => undefined);
      for (const item of PATTERNS[which].beeps) beep(ctx, item);
      onBlockedChange(ctx.state !== 'running');
    };
    run();
    timer = setInterval(run, PATTERNS[which].everyMs);
  };

  const start = (which: 'ringback' | 'ringtone') => {
    if (mode === which) return;
    stop();
    mode = which;
    play(which);
  };

  function stop() {
    mode = null;
    if (timer) clearInterval(timer);
    timer = null;
  }

  return {
    startRingback: () => start('ringback'),
    startRingtone: () => start('ringtone'),
    stop,
    async unlock() {
      const ctx = ensure();
      if (ctx && ctx.state === 'suspended') await ctx.resume().catch(() => undefined);
      onBlockedChange(!!ctx && ctx.state !== 'running');
    },
    blocked: () => !!context && context.state !== 'running',
  };
}
