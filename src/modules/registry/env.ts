// What a host builds a panel's `env` from: the role normalised to the three the panels know, the session id
// trimmed.
import { apiClient } from '../../api/client';
import type { AnyRecord } from '../../api/records';
import type { ModuleEnv, ModuleRole } from '../contract/types';

export function moduleRoleOf(value: unknown): ModuleRole {
  return value === 'admin' || value === 'operator' ? value : 'user';
}

export function moduleEnvOf(role: unknown, sessionId: unknown, chatData: AnyRecord | null): ModuleEnv {
  return {
    role: moduleRoleOf(role),
    sessionId: typeof sessionId === 'string' ? sessionId.trim() : '',
    chatData,
    api: apiClient,
  };
}
