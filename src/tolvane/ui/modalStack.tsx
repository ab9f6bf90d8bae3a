// A stack of open modals shared through context; outside a provider every operation is a no-op.
import { createContext, useCallback, useContext, useMemo, useRef, useState, type ReactNode } from 'react';

export interface ModalStack<T = unknown> {
  stack: T[];
  push: (entry: T) => void;
  pop: () => void;
  close: () => void;
}

const noop = () => {};
const EMPTY_STACK: ModalStack = Object.freeze({ stack: [], push: noop, pop: noop, close: noop });

const ModalStackContext = createContext<ModalStack>(EMPTY_STACK);

export interface ModalStackProviderProps {
  onOpen?: () => void;
  children?: ReactNode;
}

export function ModalStackProvider({ onOpen, children }: ModalStackProviderProps) {
  const [stack, setStack] = useState<unknown[]>([]);
  const onOpenRef = useRef(onOpen);
  onOpenRef.current = onOpen;
  const sizeRef = useRef(0);

  const push = useCallback((entry: unknown) => {
    if (sizeRef.current === 0) onOpenRef.current?.();
    sizeRef.current += 1;
    setStack((current) => [...current, entry]);
  }, []);
  const pop = useCallback(() => {
    sizeRef.current = Math.max(0, sizeRef.current - 1);
    setStack((current) => current.slice(0, -1));
  }, []);
  const close = useCallback(() => {
    sizeRef.current = 0;
    setStack([]);
  }, []);

  const value = useMemo(() => ({ stack, push, pop, close }), [stack, push, pop, close]);
  return <ModalStackContext.Provider value={value}>{children}</ModalStackContext.Provider>;
}

export function useModalStack<T = unknown>(): ModalStack<T> {
  return useContext(ModalStackContext) as ModalStack<T>;
}
