// Group, membership, invitation, public-name, session-setting, link and bot-access methods of the Chat API.
// Thin on purpose: callers build the bodies, choose `suppressErrorAlert` and read `success` / `err` themselves.
import { apiClient, chatApiPost } from './client';
import { chatApiUrl, type ChatApiBody, type ChatApiConfig } from './chatApi';
import { resolveDesktopApiBase } from './desktopGuard';
import type { AnyRecord } from './records';
import { getChatRuntime } from './runtimeAccess';

type Wrapper = (body?: ChatApiBody, config?: ChatApiConfig) => Promise<AnyRecord>;

function post(method: string): Wrapper {
  return (body, config) => chatApiPost<AnyRecord>(chatApiUrl(method), body ?? {}, config);
}

/** The bot methods post with the shared client directly and answer the body the same way. */
function postDirect(method: string): Wrapper {
  return async (body, config) => (await apiClient.post<AnyRecord>(chatApiUrl(method), body ?? {}, config)).data;
}

export const GROUP_METHODS = [
  'sessionGroupCreate',
  'myGroupsList',
  'sessionLeave',
  'sessionClearHistory',
  'sessionDeleteBotMessages',
  'sessionGroupDelete',
  'sessionDelete',
  'sessionRename',
  'sessionParticipantAdd',
  'sessionParticipantRemove',
  'sessionParticipantMute',
  'sessionParticipantBan',
  'sessionParticipantUnmute',
  'sessionParticipantUnban',
  'sessionParticipantRoleSet',
  'sessionOwnershipTransfer',
  'sessionInviteLinkGet',
  'sessionInviteLinkCreate',
  'sessionInviteLinkRevoke',
  'sessionInviteLinkJoin',
  'sessionPublicNameGet',
  'sessionPublicNameSet',
  'sessionPublicNameResolve',
  'sessionPublicNameJoin',
  'sessionMembersHiddenGet',
  'sessionCommentsEnabledGet',
  'sessionMembersHiddenSet',
  'sessionCommentsEnabledSet',
  'linkResolve',
  'linkFor',
  'linkNameSet',
] as const;

export const BOT_METHODS = [
  'botsList',
  'botSessionsList',
  'botAccessList',
  'botAccessGrant',
  'botAccessRevoke',
  'rolesList',
] as const;

export type GroupMethod = (typeof GROUP_METHODS)[number];
export type BotMethod = (typeof BOT_METHODS)[number];

export const groupApi = Object.fromEntries(GROUP_METHODS.map((method) => [method, post(method)])) as Record<
  GroupMethod,
  Wrapper
>;
export const botApi = Object.fromEntries(BOT_METHODS.map((method) => [method, postDirect(method)])) as Record<
  BotMethod,
  Wrapper
>;

export const {
  sessionGroupCreate,
  myGroupsList,
  sessionLeave,
  sessionClearHistory,
  sessionDeleteBotMessages,
  sessionGroupDelete,
  sessionDelete,
  sessionRename,
  sessionParticipantAdd,
  sessionParticipantRemove,
  sessionParticipantMute,
  sessionParticipantBan,
  sessionParticipantUnmute,
  sessionParticipantUnban,
  sessionParticipantRoleSet,
  sessionOwnershipTransfer,
  sessionInviteLinkGet,
  sessionInviteLinkCreate,
  sessionInviteLinkRevoke,
  sessionInviteLinkJoin,
  sessionPublicNameGet,
  sessionPublicNameSet,
  sessionPublicNameResolve,
  sessionPublicNameJoin,
  sessionMembersHiddenGet,
  sessionCommentsEnabledGet,
  sessionMembersHiddenSet,
  sessionCommentsEnabledSet,
  linkResolve,
  linkFor,
  linkNameSet,
} = groupApi;
export const { botsList, botSessionsList, botAccessList, botAccessGrant, botAccessRevoke, rolesList } = botApi;

/** Takes only the request configuration and posts an empty body. */
export const linkNameGet = (config?: ChatApiConfig): Promise<AnyRecord> =>
  chatApiPost<AnyRecord>(chatApiUrl('linkNameGet'), {}, config);

/** The chat tags: GET tags/list with the query in `params`; `data` when it is a list, else an empty list. */
export async function chatTagsList(config?: ChatApiConfig): Promise<unknown[]> {
  const response = await apiClient.get<AnyRecord>(chatApiUrl('tags/list'), config);
  const data = (response.data as AnyRecord | null)?.data;
  return Array.isArray(data) ? (data as unknown[]) : [];
}

/** A backend path as an absolute address: the desktop backend's origin, else the runtime API base. */
export function resolveBackendUrl(path: string): string {
  const text = String(path ?? '').trim();
  if (/^[a-z][a-z0-9+.-]*:\/\//i.test(text)) return text;
  let base = resolveDesktopApiBase();
  if (!base) {
    try {
      base = getChatRuntime().apiBaseUrl || '';
    } catch {
      base = '';
    }
  }
  const withSlash = text.startsWith('/') ? text : `/${text}`;
  return `${base.replace(/\/+$/, '')}${withSlash}`;
}
