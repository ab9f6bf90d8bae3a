// The signed-in user's role in the chat application, as the rows and the conversation screens read it.
import { useAppSelector } from '../../../store/hooks';

export interface ChatRole {
  role: string | null;
  isAdmin: boolean;
  isOperator: boolean;
  isEmployee: boolean;
  isAdminOrOperator: boolean;
}

export function chatRoleOf(role: string | null | undefined): ChatRole {
  const value = typeof role === 'string' && role ? role : null;
  const isAdmin = value === 'admin';
  const isOperator = value === 'operator';
  return {
    role: value,
    isAdmin,
    isOperator,
    isEmployee: isAdmin || isOperator,
    isAdminOrOperator: isAdmin || isOperator,
  };
}

export function useChatRole(): ChatRole {
  const role = useAppSelector((state) => state.chatInit.role);
  return chatRoleOf(role);
}
