// Refs for callbacks that outlive a render: the values of the latest render, and whether the list is still mounted.
import { useEffect, useRef } from 'react';

export interface Latest<T> {
  readonly current: T;
}

/** The value of the latest render, for callbacks and effects that read it without re-running when it changes. */
export function useLatest<T>(value: T): Latest<T> {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}

/** False once the component has unmounted. */
export function useAlive(): Latest<boolean> {
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return alive;
}
