// The player's source: the given address, else the one `resolveSource` answers (asked once at a time, on demand).
// A blob address the player resolved is its own: revoked when the player goes, or when it arrives too late.
import { useCallback, useEffect, useRef, useState } from 'react';
import { audioAddressOf } from './audioFetch';

export type ResolvedSource = string | { url: string; fileName?: string | null } | null | undefined;
export type SourceResolver = () => Promise<ResolvedSource>;

export interface AudioSource {
  /** The address to play, '' until there is one. */
  address: string;
  /** The file name the resolution named, '' when none (read at the call, so after `ensure` too). */
  fileName: () => string;
  resolving: boolean;
  /** The last resolution gave nothing. */
  failed: boolean;
  /** The address, resolving it first when needed; null when there is none. */
  ensure: () => Promise<string | null>;
}

function answerOf(answer: ResolvedSource): { url: string; fileName: string } | null {
  if (typeof answer === 'string') return answer.trim() ? { url: answer.trim(), fileName: '' } : null;
  if (answer && typeof answer.url === 'string' && answer.url.trim()) {
    return { url: answer.url.trim(), fileName: typeof answer.fileName === 'string' ? answer.fileName : '' };
  }
  return null;
}

const isBlob = (address: string) => address.startsWith('blob:');

export function useAudioSource(url: string | undefined, resolveSource: SourceResolver | undefined): AudioSource {
  const [resolved, setResolved] = useState<{ address: string } | null>(null);
  const [resolving, setResolving] = useState(false);
  const [failed, setFailed] = useState(false);
  const pending = useRef<Promise<string | null> | null>(null);
  const alive = useRef(true);
  const owned = useRef('');
  const fileNameRef = useRef('');
  const resolverRef = useRef(resolveSource);
  resolverRef.current = resolveSource;
  const given = url?.trim() ? audioAddressOf(url.trim()) : '';
  const address = given || resolved?.address || '';
  const addressRef = useRef(address);
  addressRef.current = address;

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      if (owned.current) URL.revokeObjectURL(owned.current);
      owned.current = '';
    };
  }, []);

  const ensure = useCallback((): Promise<string | null> => {
    if (addressRef.current) return Promise.resolve(addressRef.current);
    if (pending.current) return pending.current;
    const resolver = resolverRef.current;
    if (!resolver) return Promise.resolve(null);
    setResolving(true);
    setFailed(false);
    const run = (async () => {
      let answer: { url: string; fileName: string } | null = null;
      try {
        answer = answerOf(await resolver());
      } catch {
        answer = null;
      }
      if (!alive.current) {
        if (answer && isBlob(answer.url)) URL.revokeObjectURL(answer.url);
        return null;
      }
      pending.current = null;
      setResolving(false);
      if (!answer) {
        setFailed(true);
        return null;
      }
      const next = audioAddressOf(answer.url);
      if (isBlob(next)) owned.current = next;
      addressRef.current = next;
      fileNameRef.current = answer.fileName;
      setResolved({ address: next });
      return next;
    })();
    pending.current = run;
    return run;
  }, []);

  const fileName = useCallback(() => fileNameRef.current, []);
  return { address, fileName, resolving, failed, ensure };
}
