// Real waveforms: the audio of a source fetched and decoded by the browser, its first channel cut into 96 bars.
// Decoded waveforms are kept for the page's life, one per address.
import { barsFromSamples } from './audioModel';
import { fetchAudioBlob } from './audioFetch';

const cache = new Map<string, number[]>();

export function cachedWaveform(address: string): number[] | undefined {
  return cache.get(address);
}

type OfflineContextClass = new (channels: number, length: number, rate: number) => BaseAudioContext;

function offlineContextClass(): OfflineContextClass | null {
  const scope = globalThis as unknown as {
    OfflineAudioContext?: OfflineContextClass;
    webkitOfflineAudioContext?: OfflineContextClass;
  };
  return scope.OfflineAudioContext ?? scope.webkitOfflineAudioContext ?? null;
}

/** The waveform of an address: cached, else fetched and decoded; null when it cannot be decoded or was aborted. */
export async function loadWaveform(address: string, signal: AbortSignal): Promise<number[] | null> {
  const known = cache.get(address);
  if (known) return known;
  const Context = offlineContextClass();
  if (!Context) return null;
  try {
    const bytes = await (await fetchAudioBlob(address, signal)).arrayBuffer();
    if (signal.aborted) return null;
    // An offline context decodes without opening an audio device.
    const context = new Context(1, 1, 8000);
    const decoded = await context.decodeAudioData(bytes);
    if (signal.aborted || decoded.numberOfChannels < 1) return null;
    const bars = barsFromSamples(decoded.getChannelData(0));
    cache.set(address, bars);
    return bars;
  } catch {
    return null;
  }
}
