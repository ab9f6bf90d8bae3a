// The help-desk client: one operation per /api/DiZiri method over a transport that answers the payload or
// rejects with a DeskError.
import { apiFiles } from '../../api/clients';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { asRecord, isPlainObject, type AnyRecord } from '../../lib/object';
import { DeskError, toDeskError } from './deskErrors';

export type DeskTransport = (method: string, body: AnyRecord) => Promise<AnyRecord>;

export interface DeskCreateInput {
  personId: number;
  categoryCode: string;
  subject: string;
  body: string;
  priority?: string;
  assigneeUserId?: number;
  chatKey?: string;
  anchorMessageId?: number;
  targetColumnId?: number;
}

export interface DeskUpdateFields {
  subject?: string;
  assignee_user_id?: number;
  priority?: string;
  internal_note?: string;
}

const withNote = (body: AnyRecord, note?: string): AnyRecord =>
  note !== undefined && note !== null ? { ...body, resolution_note: note } : body;

export function createDeskApi(transport: DeskTransport) {
  const call = (method: string, body: AnyRecord = {}) => transport(method, body);
  return {
    init: () => call('init'),
    list: (filter: AnyRecord) => call('requestList', filter),
    listByPerson: (personId: number, includeClosed = false) =>
      call('requestListByPerson', { person_id: personId, include_closed: includeClosed ? 1 : 0, limit: 100 }),
    view: (requestId: number) => call('requestView', { request_id: requestId }),
    timeline: (requestId: number) => call('requestTimeline', { request_id: requestId }),
    create: (input: DeskCreateInput) => {
      const body: AnyRecord = {
        person_id: input.personId,
        category_code: input.categoryCode,
        subject: input.subject,
        body: input.body,
      };
      if (input.priority) body.priority = input.priority;
      if (input.assigneeUserId) body.assignee_user_id = input.assigneeUserId;
      Object.assign(body, {
        origin_channel: 'chat',
        source_type: input.chatKey ? 'chat_session' : '',
        source_key: input.chatKey ?? '',
        anchor_message_id: input.anchorMessageId ?? 0,
        target_column_id: input.targetColumnId ?? 0,
      });
      return call('requestCreate', body);
    },
    changeState: (requestId: number, state: string, expectedRevision: number, note?: string) =>
      call('requestChangeState', withNote({ request_id: requestId, state, expected_revision: expectedRevision }, note)),
    changeStateByRef: (objectRef: string, state: string, expectedRevision: unknown, note?: string) =>
      call(
        'requestChangeState',
        withNote({ request_id: 0, object_ref: objectRef, state, expected_revision: expectedRevision }, note),
      ),
    update: (requestId: number, expectedRevision: number, fields: DeskUpdateFields) =>
      call('requestUpdate', { request_id: requestId, expected_revision: expectedRevision, ...fields }),
    route: (requestId: number, targetColumnId?: number) =>
      call(
        'requestRoute',
        targetColumnId ? { request_id: requestId, target_column_id: targetColumnId } : { request_id: requestId },
      ),
    openThread: (requestId: number, objectRef = '') =>
      call('requestThreadOpen', { request_id: requestId, object_ref: objectRef }),
    setupStatus: () => call('setupStatus'),
    setupApply: (setup: AnyRecord) => call('setupApply', setup),
    catalog: () => call('catalogSnapshot'),
    categorySave: (object: AnyRecord) => call('categorySave', object),
    policySave: (object: AnyRecord) => call('policySave', object),
    templateSave: (object: AnyRecord) => call('templateSave', object),
    routeSave: (object: AnyRecord) => call('routeSave', object),
    routes: () => call('routesList'),
    routeDelete: (id: unknown) => call('routeDelete', { id }),
    grantDelete: (id: unknown) => call('grantDelete', { id }),
    access: () => call('accessSnapshot'),
  };
}

export type DeskApi = ReturnType<typeof createDeskApi>;

/** The payload of an answer body: its `data` when that is a plain object, else the whole body. */
export function deskPayloadOf(body: unknown): AnyRecord | null {
  const record = asRecord(body);
  if (!record) return null;
  return isPlainObject(record.data) ? record.data : record;
}

/** Posts to /api/DiZiri/<method> with the shared request preparation; no global alert. */
export const deskHttpTransport: DeskTransport = async (method, body) => {
  let answer: { data: unknown; status: number };
  try {
    answer = await apiFiles.post(resolveApiUrl(`/api/DiZiri/${method}`), body);
  } catch (error) {
    if (error instanceof DeskError) throw error;
    const response = asRecord(asRecord(error)?.response);
    throw toDeskError(response?.data, typeof response?.status === 'number' ? response.status : 0);
  }
  if (asRecord(answer.data)?.success === false) throw toDeskError(answer.data, answer.status);
  const payload = deskPayloadOf(answer.data);
  if (!payload || payload.success === false) throw toDeskError(payload, answer.status);
  return payload;
};

export const deskChatApi: DeskApi = createDeskApi(deskHttpTransport);
