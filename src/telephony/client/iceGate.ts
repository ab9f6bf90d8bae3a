// Time-boxed ICE gathering: the call goes on soon after a useful candidate, or at the cap.
export const ICE_FAST_MS = 250;
export const ICE_SLOW_MS = 1_800;
export const ICE_CAP_MS = 5_000;

export interface IceGate {
  done: boolean;
  debounceTimer: ReturnType<typeof setTimeout> | null;
  maxTimer: ReturnType<typeof setTimeout> | null;
  lastReady: (() => void) | null;
}

export function createIceGate(): IceGate {
  return { done: false, debounceTimer: null, maxTimer: null, lastReady: null };
}

export function clearIceGate(gate: IceGate): void {
  if (gate.debounceTimer) clearTimeout(gate.debounceTimer);
  if (gate.maxTimer) clearTimeout(gate.maxTimer);
  gate.debounceTimer = null;
  gate.maxTimer = null;
}

function release(gate: IceGate, onError: (error: unknown) => void): void {
  if (gate.done) return;
  gate.done = true;
  clearIceGate(gate);
  try {
    gate.lastReady?.();
  } catch (error) {
    onError(error);
  }
}

/** One icecandidate event: its candidate text (empty at the end of gathering) and its `ready` callback. */
export function onIceCandidate(
  gate: IceGate,
  candidate: string,
  ready: () => void,
  onError: (error: unknown) => void,
): void {
  if (gate.done) return;
  gate.lastReady = ready;
  if (!gate.maxTimer) gate.maxTimer = setTimeout(() => release(gate, onError), ICE_CAP_MS);
  if (!candidate) {
    release(gate, onError);
    return;
  }
  const quick = / typ (srflx|relay) /.test(` ${candidate} `);
  if (gate.debounceTimer) clearTimeout(gate.debounceTimer);
  gate.debounceTimer = setTimeout(() => release(gate, onError), quick ? ICE_FAST_MS : ICE_SLOW_MS);
}
