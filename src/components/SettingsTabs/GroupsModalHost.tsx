// The chat list's groups window, loaded when first opened; a chosen group opens as the active chat.
import { lazy, Suspense, useEffect, useState } from 'react';
import { getChat } from '../../store/chatSlice';
import { useAppDispatch } from '../../store/hooks';

const GroupsModal = lazy(() => import('./GroupsModal').then((module) => ({ default: module.GroupsModal })));

export function GroupsModalHost({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const dispatch = useAppDispatch();
  const [wanted, setWanted] = useState(open);
  useEffect(() => {
    if (open) setWanted(true);
  }, [open]);
  if (!wanted) return null;
  return (
    <Suspense fallback={null}>
      <GroupsModal
        open={open}
        onOpenChange={onOpenChange}
        onOpenSession={(sessionId) => void dispatch(getChat({ session_id: sessionId }))}
      />
    </Suspense>
  );
}
