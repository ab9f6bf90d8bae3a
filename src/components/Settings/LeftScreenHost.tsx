// Loads the settings screens the first time a screen is pushed; the chat list carries only this host.
import { lazy, Suspense, useEffect, useState } from 'react';
import { useLeftScreens } from '../../tolvane/ui';

const Layer = lazy(() => import('./LeftScreenLayer').then((module) => ({ default: module.LeftScreenLayer })));

export function LeftScreenHost({ compact = false }: { compact?: boolean }) {
  const { stack } = useLeftScreens();
  const [wanted, setWanted] = useState(false);
  useEffect(() => {
    if (stack.length > 0) setWanted(true);
  }, [stack.length]);
  if (!wanted && stack.length === 0) return null;
  return (
    <Suspense fallback={null}>
      <Layer compact={compact} />
    </Suspense>
  );
}
