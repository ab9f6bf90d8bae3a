// The bars the waveform shows: placeholders of the seed until the source's real waveform is decoded (cached per
// address); a new address aborts the decode of the old one.
import { useEffect, useMemo, useState } from 'react';
import { placeholderBars } from './audioModel';
import { cachedWaveform, loadWaveform } from './waveform';

export function useWaveform(address: string, seed: string): readonly number[] {
  const placeholder = useMemo(() => placeholderBars(seed), [seed]);
  const [decoded, setDecoded] = useState<{ address: string; bars: number[] } | null>(null);

  useEffect(() => {
    if (!address) return undefined;
    const known = cachedWaveform(address);
    if (known) {
      setDecoded({ address, bars: known });
      return undefined;
    }
    const controller = new AbortController();
    void loadWaveform(address, controller.signal).then((bars) => {
      if (bars && !controller.signal.aborted) setDecoded({ address, bars });
    });
    return () => controller.abort();
  }, [address]);

  return decoded && decoded.address === address ? decoded.bars : placeholder;
}
