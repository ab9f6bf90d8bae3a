// The chat window's comments layer: the drawer's code is loaded the first time the drawer opens and the drawer
// stays mounted after (it unmounts its own panel when closed).
import { lazy, Suspense, useEffect, useState } from 'react';
import { useMessageComments } from './MessageCommentsProvider';

const MessageCommentsDrawer = lazy(() => import('./MessageCommentsDrawer'));

export function MessageCommentsLayer() {
  const { isOpen } = useMessageComments();
  const [wanted, setWanted] = useState(isOpen);
  useEffect(() => {
    if (isOpen) setWanted(true);
  }, [isOpen]);
  if (!wanted && !isOpen) return null;
  return (
    <Suspense fallback={null}>
      <MessageCommentsDrawer />
    </Suspense>
  );
}
