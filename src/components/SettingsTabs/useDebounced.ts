// A value that follows its source after a pause (at once for the values `immediate` accepts).
import { useEffect, useState } from 'react';

export function useDebounced<T>(value: T, ms: number, immediate: (value: T) => boolean = () => false): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    if (immediate(value)) {
      setSettled(value);
      return undefined;
    }
    const timer = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(timer);
    // `immediate` is a rule, not state: a new function each render must not restart the pause.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [value, ms]);
  return settled;
}
