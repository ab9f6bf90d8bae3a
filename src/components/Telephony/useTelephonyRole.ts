// The signed-in user's chat role as the telephony screens read it.
import { useAppSelector } from '../../store/hooks';

export function useTelephonyRole() {
  const role = useAppSelector((state) => state.chatInit.role);
  const status = useAppSelector((state) => state.chatInit.status);
  const isAdmin = role === 'admin';
  const isOperator = role === 'operator';
  return {
    role,
    isAdmin,
    isOperator,
    isEmployee: isAdmin || isOperator,
    initLoading: status === 'idle' || status === 'loading',
  };
}
