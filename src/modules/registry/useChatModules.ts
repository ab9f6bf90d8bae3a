// The server's module list as the store holds it (`chatInit.modules`): the same array while the field is
// unchanged.
import { useMemo } from 'react';
import { useAppSelector } from '../../store/hooks';

export function useChatModules(): { modules: unknown[] } {
  const modules = useAppSelector((state) => state.chatInit.modules);
  return useMemo(() => ({ modules }), [modules]);
}
