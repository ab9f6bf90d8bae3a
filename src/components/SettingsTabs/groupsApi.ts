// The Chat API calls of the groups window, and the reads of their answers.
import { chatApiPost } from '../../api/client';
import { chatApiUrl, users } from '../../api/chatApi';
import { myGroupsList, sessionGroupCreate } from '../../api/groupApi';
import { asRecord, type AnyRecord } from '../../api/records';
import { scalarText } from '../../lib/values';

const quiet = { suppressErrorAlert: true } as const;
const post = (method: string, body: AnyRecord) => chatApiPost<AnyRecord>(chatApiUrl(method), body, quiet);
const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((entry): entry is AnyRecord => entry !== null) : [];

export interface GroupRow {
  sessionId: string;
  name: string;
  role: string;
  icon: string;
  providerTitle: string;
}

export async function loadMyGroups(q: string, onlyManage: boolean): Promise<GroupRow[]> {
  const query = q.trim();
  const body = await myGroupsList(
    { ...(query ? { q: query } : {}), only_manage: onlyManage ? 1 : 0, limit: 50 },
    quiet,
  );
  const data = body.data;
  const list = Array.isArray(body.items) ? body.items : (asRecord(data)?.items ?? (Array.isArray(data) ? data : []));
  return records(list).map((row) => ({
    sessionId: scalarText(row.session_id) || scalarText(row.session_key) || scalarText(row.id),
    name: scalarText(row.chat_name) || 'Группа',
    role: scalarText(row.my_role),
    icon: scalarText(row.provider_icon),
    providerTitle: scalarText(row.provider_title),
  }));
}

export interface Participant {
  key: string;
  target_kind: 'bot' | 'person';
  identity_id?: number;
  person_id?: number;
  name: string;
  role: string;
}

const numeric = (value: unknown): number | null => {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN;
  return Number.isFinite(number) ? number : null;
};

export const resultName = (row: AnyRecord): string =>
  scalarText(row.name) || scalarText(row.title) || scalarText(row.login);

/** A search result as a participant, or null when it names neither a bot nor a person. */
export function participantOf(row: AnyRecord, noName: string, botPrefix: string): Participant | null {
  const bot = row.kind === 'bot';
  if (bot) {
    const id = numeric(row.identity_id) ?? numeric(row.id);
    if (id === null) return null;
    return {
      key: `bot:${id}`,
      target_kind: 'bot',
      identity_id: id,
      name: resultName(row) || botPrefix + id,
      role: 'bot',
    };
  }
  const id = numeric(row.person_id) ?? numeric(row.id);
  if (id === null) return null;
  return {
    key: `person:${id}`,
    target_kind: 'person',
    person_id: id,
    name: resultName(row) || noName,
    role: 'customer',
  };
}

export async function searchPeople(search: string): Promise<AnyRecord[]> {
  const body = await users({ params: { search, perPage: 20 }, config: quiet });
  return records(Array.isArray(body.data) ? body.data : Array.isArray(body) ? body : []);
}

export async function createGroup(name: string, participants: Participant[]): Promise<string> {
  const body = await sessionGroupCreate(
    {
      chat_name: name,
      participants: participants.map((entry) =>
        entry.target_kind === 'bot'
          ? { identity_id: entry.identity_id, role: 'bot' }
          : { person_id: entry.person_id, role: entry.role },
      ),
    },
    quiet,
  );
  return scalarText(body.session_id);
}

export interface ExternalConnector {
  uuid: string;
  title: string;
  username: string;
  manualHint: string;
  canSync: boolean;
  syncLabel: string;
  canManual: boolean;
  idPlaceholder: string;
  titlePlaceholder: string;
  titleRequired: boolean;
  manualLabel: string;
}

const flag = (value: unknown) => value === true || value === 1 || value === '1';

export async function loadExternalConnectors(): Promise<ExternalConnector[]> {
  const body = await post('externalGroupsConnectors', {});
  const data = body.data;
  const list = Array.isArray(data) ? data : asRecord(data)?.connectors;
  return records(list).map((row) => ({
    uuid: scalarText(row.channel_account_uuid),
    title: scalarText(row.title),
    username: scalarText(row.username),
    manualHint: scalarText(row.manual_hint),
    canSync: flag(row.can_sync_groups),
    syncLabel: scalarText(row.sync_action_label),
    canManual: flag(row.can_manual_add),
    idPlaceholder: scalarText(row.manual_chat_id_placeholder),
    titlePlaceholder: scalarText(row.manual_title_placeholder),
    titleRequired: flag(row.manual_title_required),
    manualLabel: scalarText(row.manual_action_label),
  }));
}

export interface ExternalGroup {
  sessionId: string;
  externalId: string;
  title: string;
}

export async function loadExternalGroups(uuid: string): Promise<ExternalGroup[]> {
  const body = await post('externalGroupsList', { channel_account_uuid: uuid });
  return records(asRecord(body.data)?.items).map((row) => ({
    sessionId: scalarText(row.session_id),
    externalId: scalarText(row.external_chat_id),
    title: scalarText(row.title) || scalarText(row.chat_name),
  }));
}

export const syncExternalGroups = (uuid: string) => post('externalGroupsSyncMax', { channel_account_uuid: uuid });

export const registerExternalGroup = (uuid: string, chatId: string, title: string) =>
  post('externalGroupRegister', {
    channel_account_uuid: uuid,
    external_chat_id: chatId,
    ...(title.trim() ? { title: title.trim() } : {}),
  });
