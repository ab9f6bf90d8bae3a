// The stack of left screens laid over the chat list (settings and the like): the list places the provider around
// itself, screens and menus reach it through `useLeftScreens`.
import { createContext, useCallback, useContext, useMemo, useRef, useState, type ReactNode } from 'react';

export interface LeftScreen {
  id: string;
  payload?: string;
  title?: string;
}

export interface LeftScreens {
  stack: LeftScreen[];
  push: (screen: LeftScreen) => void;
  pop: () => void;
  close: () => void;
}

const NOTHING: LeftScreens = { stack: [], push: () => undefined, pop: () => undefined, close: () => undefined };
const LeftScreensContext = createContext<LeftScreens>(NOTHING);

export function LeftScreenStackProvider({ children, onOpen }: { children: ReactNode; onOpen?: () => void }) {
  const [stack, setStack] = useState<LeftScreen[]>([]);
  const onOpenRef = useRef(onOpen);
  onOpenRef.current = onOpen;
  const push = useCallback((screen: LeftScreen) => {
    setStack((current) => {
      if (current.length === 0) queueMicrotask(() => onOpenRef.current?.());
      return [...current, screen];
    });
  }, []);
  const pop = useCallback(() => setStack((current) => current.slice(0, -1)), []);
  const close = useCallback(() => setStack([]), []);
  const value = useMemo(() => ({ stack, push, pop, close }), [stack, push, pop, close]);
  return <LeftScreensContext.Provider value={value}>{children}</LeftScreensContext.Provider>;
}

export function useLeftScreens(): LeftScreens {
  return useContext(LeftScreensContext);
}
