// The Chat API methods the store and the shell call: every method is a POST of a JSON object to
// `chatApiBase` + "/" + its name, answered with the envelope. Wrappers stay thin: callers build the bodies.
//
// Call forms: most operations take (body, config) and post through `chatApiPost`; the parameter form
// ({ params, config }) serves `users`, `message/send`, `message/object/send`, `settings/bot/mode` (params only)
// and the scheduled-message and batch methods.
import type { AxiosRequestConfig } from 'axios';
import { apiClient, chatApiBase, chatApiPost } from './client';
import { answerParticipantsOf } from './decoders/chatWindow';
import { exportJobOf, exportFileOf, type ExportFile, type ExportJob } from './decoders/exportJob';
import { readStateOf } from './decoders/messagePage';
import { screenshotRequestOf, type ScreenshotRequestState } from './decoders/screenshotRequest';
import { normalizeMessages, pageInfoOf, realtimeSnapshotCursorOf } from './messageAdapter';
import { rememberChatParticipants, setMyPersonId } from './person';
import { asRecord, type AnyRecord } from './records';
import { isSessionKey } from './sessionKeys';
import { scalarText } from '../lib/values';

export { replayEventFromItem, replayPageOf, type ReplayPage } from './decoders/replay';

export type ChatApiConfig = AxiosRequestConfig;
export type ChatApiBody = AnyRecord | null | undefined;
export interface ParamCall {
  params?: ChatApiBody;
  config?: ChatApiConfig;
}

export const MESSAGE_SEND_TIMEOUT_MS = 15_000;

export function chatApiUrl(method: string): string {
  return `${chatApiBase.replace(/\/+$/, '')}/${method}`;
}

/**
 * A method name the backend hands over (a gate's or a handling action's endpoint) as a plain Chat API method;
 * null for anything that could leave the Chat API base ("../x", "./x", "a//b", other characters).
 */
export function safeChatApiMethod(endpoint: string): string | null {
  const path = endpoint.trim().replace(/^\/+/, '');
  if (!path || !/^[A-Za-z0-9_\-./]+$/.test(path)) return null;
  if (path.split('/').some((segment) => segment === '..' || segment === '.' || segment === '')) return null;
  return path;
}

/** Direct form: the body and the request configuration. */
function direct(method: string) {
  return (body?: ChatApiBody, config?: ChatApiConfig): Promise<AnyRecord> =>
    chatApiPost<AnyRecord>(chatApiUrl(method), body ?? {}, config);
}

/** Parameter form: a record with `params` and `config`. */
function parameterForm(method: string, defaults: (config?: ChatApiConfig) => ChatApiConfig | undefined = (c) => c) {
  return async ({ params, config }: ParamCall = {}): Promise<AnyRecord> => {
    const response = await apiClient.post<AnyRecord>(chatApiUrl(method), { ...(params ?? {}) }, defaults(config));
    return response.data;
  };
}

/** Runs a side step of an answer; its failure never fails the call. */
function quietly(step: () => void): void {
  try {
    step();
  } catch {
    /* side steps are best effort */
  }
}

// ---- start-up and chat list ----------------------------------------------------------------------------------

export const init = (config?: ChatApiConfig) => chatApiPost<AnyRecord>(chatApiUrl('init'), {}, config);

export async function list(body?: ChatApiBody, config?: ChatApiConfig): Promise<AnyRecord> {
  const answer = await chatApiPost<AnyRecord>(chatApiUrl('list'), body ?? {}, config);
  quietly(() => setMyPersonId(asRecord(asRecord(answer)?.me)?.person_id));
  return answer;
}

export const featuredItems = direct('featuredItems');
export const widgetBootstrap = direct('widgetBootstrap');
export const selfChatGet = (config?: ChatApiConfig) => chatApiPost<AnyRecord>(chatApiUrl('selfChatGet'), {}, config);
export const sessionListPrefsPatch = direct('sessionListPrefsPatch');
export const sessionPinnedReorder = direct('sessionPinnedReorder');
export const watchTouch = direct('watchTouch');
export const operatorChannels = direct('operatorChannels');
export const blockedRecipients = direct('blockedRecipients');
export const replyDebtDismiss = direct('replyDebtDismiss');
export const replyDebtRestore = direct('replyDebtRestore');
export const users = parameterForm('users');
export const crmConversationQueue = direct('crmConversationQueue');
export const scheduleBar = direct('scheduleBar');
export const scheduleOpenNow = direct('scheduleOpenNow');
export const scheduleCloseNow = direct('scheduleCloseNow');

/** The items of a featured-items answer: its `items`, else `data` when a list, else the `items` of `data`. */
export function featuredItemsOf(answer: unknown): unknown[] {
  const root = asRecord(answer) ?? {};
  if (Array.isArray(root.items)) return root.items;
  if (Array.isArray(root.data)) return root.data;
  const items = asRecord(root.data)?.items;
  return Array.isArray(items) ? items : [];
}

/** The saved-messages chat's key from a `selfChatGet` answer, a "SESSION-" key preferred. */
export function selfChatSessionKeyOf(answer: unknown): string {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  const values = [
    root.session_id,
    root.session_key,
    root.sessionKey,
    data.id,
    data.session_id,
    data.session_key,
    data.sessionKey,
  ]
    .map(scalarText)
    .filter(Boolean);
  return values.find(isSessionKey) ?? values[0] ?? '';
}

// ---- active chat ---------------------------------------------------------------------------------------------

export async function data(body?: ChatApiBody, config?: ChatApiConfig): Promise<AnyRecord> {
  const answer = await chatApiPost<AnyRecord>(chatApiUrl('data'), body ?? {}, config);
  quietly(() => {
    const root = asRecord(answer) ?? {};
    setMyPersonId(asRecord(root.me)?.person_id);
    const participants = answerParticipantsOf(root);
    if (Array.isArray(participants)) rememberChatParticipants(participants);
  });
  return answer;
}

export const sessionCapabilities = direct('sessionCapabilities');
/** The chat's attachments (`session_id`): the envelope with `data` a list of attachment records. */
export const attachments = direct('attachments');
export const crmConversationWorkflow = direct('crmConversationWorkflow');
export const crmConversationWorkflowSave = direct('crmConversationWorkflowSave');
export const settingsBotMode = ({ params }: { params?: ChatApiBody } = {}) =>
  parameterForm('settings/bot/mode')({ params });
export const typing = direct('typing');
export const typingRequest = typing;
export const messagesRead = direct('messages/read');
export const sessionMarkRead = direct('sessionMarkRead');
export const sessionMarkUnread = direct('sessionMarkUnread');

// ---- timeline reads ------------------------------------------------------------------------------------------

export interface MessagesPage {
  raw: AnyRecord;
  data: ReturnType<typeof normalizeMessages>;
  page: ReturnType<typeof pageInfoOf>;
  realtimeSnapshotCursor: ReturnType<typeof realtimeSnapshotCursorOf>;
  readState: unknown;
  window: unknown;
}

export async function messagesList(body?: ChatApiBody, config?: ChatApiConfig): Promise<MessagesPage> {
  const raw = await chatApiPost<AnyRecord>(chatApiUrl('messages/list'), body ?? {}, config);
  const root = asRecord(raw) ?? {};
  return {
    raw,
    data: normalizeMessages(root.data),
    page: pageInfoOf(raw),
    realtimeSnapshotCursor: realtimeSnapshotCursorOf(raw),
    readState: readStateOf(root) ?? null,
    window: root.window ?? null,
  };
}

export const messagesTimeline = direct('messagesTimeline');
export const messagesSearch = direct('messages/search');

export async function messagesThreadList(body?: ChatApiBody, config?: ChatApiConfig) {
  const raw = await chatApiPost<AnyRecord>(chatApiUrl('messagesThreadList'), body ?? {}, config);
  const root = asRecord(raw) ?? {};
  return {
    raw,
    data: normalizeMessages(root.data),
    readState: readStateOf(root) ?? null,
    window: root.window ?? null,
  };
}

export async function messagesThreadMeta(body?: ChatApiBody, config?: ChatApiConfig) {
  const raw = await chatApiPost<AnyRecord>(chatApiUrl('messagesThreadMeta'), body ?? {}, config);
  return { raw, thread: asRecord(raw)?.thread ?? null };
}

export const realtimeReplay = direct('realtimeReplay');

// ---- message actions -----------------------------------------------------------------------------------------

export const messageSendRequest = parameterForm('message/send', (config) => ({
  ...(config ?? {}),
  timeout: config?.timeout ?? MESSAGE_SEND_TIMEOUT_MS,
}));
export const messageObjectSendRequest = parameterForm('message/object/send');
export const messageEdit = direct('message/edit');
export const messageDelete = direct('messageDelete');
export const messageForward = direct('messageForward');
export const messageFileMaterialize = direct('messageFileMaterialize');
export const messagePin = direct('messagePin');
export const messageUnpin = direct('messageUnpin');
export const messageUnpinAll = direct('messageUnpinAll');
export const messagePinsList = direct('messagePinsList');

// ---- page snapshots a customer is asked for ------------------------------------------------------------------

const screenshotCall =
  (method: string) =>
  async (body: { session_id: string; status?: string }, config?: ChatApiConfig): Promise<ScreenshotRequestState> =>
    screenshotRequestOf(await chatApiPost<AnyRecord>(chatApiUrl(method), body, config));

export const screenshotRequest = screenshotCall('screenshotRequest');
/** Any failure reads as "not pending". */
export const screenshotRequestState = (body: { session_id: string }): Promise<ScreenshotRequestState> =>
  screenshotCall('screenshotRequestState')(body, { suppressErrorAlert: true }).catch(() => ({
    pending: false,
    requestedBy: 0,
    requestedAt: null,
  }));
export const screenshotRequestResolve = screenshotCall('screenshotRequestResolve');

// ---- message export (whole chats, selections, one message's attachments) --------------------------------------

export const EXPORT_FAILED_TEXT = 'Не удалось выгрузить переписку';

const jobCall =
  (method: string) =>
  async (body: ChatApiBody, config?: ChatApiConfig): Promise<ExportJob> =>
    exportJobOf(await chatApiPost<AnyRecord>(chatApiUrl(method), body ?? {}, { suppressErrorAlert: true, ...config }));

/** Archive form: the answer is the file itself (asked for as a blob), or a JSON or text failure. */
const archiveCall =
  (method: string) =>
  async (body: ChatApiBody, config?: ChatApiConfig): Promise<ExportFile> => {
    const response = await apiClient.post<unknown>(
      chatApiUrl(method),
      { ...(body ?? {}) },
      { suppressErrorAlert: true, ...config, responseType: 'blob' },
    );
    return exportFileOf(response, EXPORT_FAILED_TEXT);
  };

export const messagesExport = archiveCall('messagesExport');
export const messagesExportJobCreate = jobCall('messagesExportJobCreate');
export const messagesExportJobStatus = jobCall('messagesExportJobStatus');
export const messagesExportJobCancel = jobCall('messagesExportJobCancel');
export const messagesExportJobDownload = archiveCall('messagesExportJobDownload');

// ---- bots, inline mode, mini apps and assistants -------------------------------------------------------------

export const inlineQuery = direct('inlineQuery');
export const inlineBotsSearch = direct('inlineBotsSearch');
export const inlineResultChosen = direct('inlineResultChosen');
export const inlineTargetsState = direct('inlineTargetsState');
export const inlineCallback = direct('inlineCallback');
export const miniAppLaunch = direct('miniAppLaunch');
export const miniAppEvent = direct('miniAppEvent');
export const miniAppClose = direct('miniAppClose');
export const botSuggestionSend = direct('botSuggestionSend');
export const botSuggestionDismiss = direct('botSuggestionDismiss');
export const botSuggestionDismissRequest = botSuggestionDismiss;
export const assistantList = direct('assistantList');
export const assistantListRequest = assistantList;
export const assistantAsk = direct('assistantAsk');
export const assistantAskRequest = assistantAsk;
export const assistantAutoReply = direct('assistantAutoReply');
export const assistantAutoReplyRequest = assistantAutoReply;

// ---- scheduled messages and batches (parameter form) ---------------------------------------------------------

export const SCHEDULED_METHODS = [
  'messageSchedule',
  'scheduledMessagesList',
  'scheduledMessageUpdate',
  'scheduledMessageCancel',
  'scheduledMessageSendNow',
  'scheduledBatchCreate',
  'scheduledBatchDryRun',
  'scheduledBatchesList',
  'scheduledBatchCancel',
  'scheduledBatchSendNow',
  'scheduledBatchRetryFailed',
  'scheduledBatchPause',
  'scheduledBatchResume',
  'scheduledBatchRunsList',
  'scheduledBatchTargetsList',
  'scheduledBatchTargetsRetry',
  'scheduledBatchTargetsCancel',
] as const;
export type ScheduledMethod = (typeof SCHEDULED_METHODS)[number];

export const scheduledApi = Object.fromEntries(
  SCHEDULED_METHODS.map((method) => [method, parameterForm(method)]),
) as Record<ScheduledMethod, (call?: ParamCall) => Promise<AnyRecord>>;

// ---- the catalogue by method name ----------------------------------------------------------------------------

export const chatApi = {
  init,
  list,
  featuredItems,
  widgetBootstrap,
  selfChatGet,
  sessionListPrefsPatch,
  sessionPinnedReorder,
  watchTouch,
  operatorChannels,
  blockedRecipients,
  replyDebtDismiss,
  replyDebtRestore,
  users,
  crmConversationQueue,
  scheduleBar,
  scheduleOpenNow,
  scheduleCloseNow,
  data,
  sessionCapabilities,
  attachments,
  'settings/bot/mode': settingsBotMode,
  crmConversationWorkflow,
  crmConversationWorkflowSave,
  typing,
  'messages/read': messagesRead,
  sessionMarkRead,
  sessionMarkUnread,
  'messages/list': messagesList,
  messagesTimeline,
  'messages/search': messagesSearch,
  messagesThreadList,
  messagesThreadMeta,
  realtimeReplay,
  'message/send': messageSendRequest,
  'message/object/send': messageObjectSendRequest,
  'message/edit': messageEdit,
  messageDelete,
  messageForward,
  messageFileMaterialize,
  messagePin,
  messageUnpin,
  messageUnpinAll,
  messagePinsList,
  screenshotRequest,
  screenshotRequestState,
  screenshotRequestResolve,
  messagesExport,
  messagesExportJobCreate,
  messagesExportJobStatus,
  messagesExportJobCancel,
  messagesExportJobDownload,
  inlineQuery,
  inlineBotsSearch,
  inlineResultChosen,
  inlineTargetsState,
  inlineCallback,
  miniAppLaunch,
  miniAppEvent,
  miniAppClose,
  botSuggestionSend,
  botSuggestionDismiss,
  assistantList,
  assistantAsk,
  assistantAutoReply,
  ...scheduledApi,
};
