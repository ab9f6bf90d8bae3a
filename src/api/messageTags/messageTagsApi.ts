// The backend's message tag methods. Each posts a JSON object and answers the answer's `data`; only an answer
// whose `success` is exactly true counts as done here. No alert is shown: the tag screens report failures
// themselves.
//
// They go through the page's API client, like every other backend call: the client attaches the session (or the
// authorization) and applies the desktop guard, without which the backend refuses the call.
import { asRecord } from '../../lib/object';
import { chatApiUrl } from '../chatApi';
import { chatApiPost, isCancellation } from '../client';
import { toTagRecord, toTagRecords, type TagRecord } from './tagRecords';

/** Posts a Chat API method and answers the answer's body. */
export type TagsTransport = (method: string, body: Record<string, unknown>, signal?: AbortSignal) => Promise<unknown>;

const pageTransport: TagsTransport = (method, body, signal) =>
  chatApiPost(chatApiUrl(method), body, { suppressErrorAlert: true, signal });

let transport: TagsTransport = pageTransport;

export function setTagsTransport(next: TagsTransport): () => void {
  const previous = transport;
  transport = next;
  return () => {
    transport = previous;
  };
}

export function isCancelled(error: unknown): boolean {
  return isCancellation(error);
}

function httpFailure(response: Record<string, unknown>): Error {
  const data = response.data;
  const body = typeof data === 'string' ? data : data === undefined || data === null ? '' : JSON.stringify(data);
  const head = `HTTP ${String(response.status)} ${String(response.statusText ?? '')}`.trimEnd();
  return new Error(body ? `${head}: ${body}` : head);
}

async function call(method: string, body: Record<string, unknown>, signal?: AbortSignal): Promise<unknown> {
  let answer: Record<string, unknown> | null;
  try {
    answer = asRecord(await transport(method, body, signal));
  } catch (error) {
    if (isCancelled(error)) throw error;
    const failure = asRecord(error);
    const payload = asRecord(failure?.payload);
    const response = asRecord(failure?.response);
    if (payload) answer = payload;
    else if (response) throw httpFailure(response);
    else throw error;
  }
  if (answer?.success !== true) {
    const err = typeof answer?.err === 'string' && answer.err.trim() ? answer.err : 'Unknown API error';
    throw new Error(err);
  }
  return answer.data;
}

export interface TagFacetLike {
  tag_id: number;
  messages_count: number;
}

export interface SaveTagBody {
  id?: number;
  scope?: string;
  name?: string;
  title?: string | null;
  color?: string | null;
  is_active: 0 | 1;
}

export const messageTagsApi = {
  async listSessionTags(sessionId: string, signal?: AbortSignal) {
    const data = asRecord(await call('messageTagsListApi', { session_id: sessionId }, signal));
    const facets = Array.isArray(data?.facets) ? data.facets : [];
    return {
      tags: toTagRecords(data?.tags),
      facets: facets
        .map(asRecord)
        .filter((facet): facet is Record<string, unknown> => facet !== null && typeof facet.tag_id === 'number')
        .map((facet) => ({
          tag_id: facet.tag_id as number,
          messages_count: typeof facet.messages_count === 'number' ? facet.messages_count : 0,
        })),
    };
  },
  async getMessageTags(sessionId: string, messageId: string | number, signal?: AbortSignal) {
    const data = asRecord(await call('messageTagsGetApi', { session_id: sessionId, message_id: messageId }, signal));
    return toTagRecords(data?.tags);
  },
  async patchMessageTags(sessionId: string, messageId: string | number, add: number[], remove: number[]) {
    const data = asRecord(
      await call('messageTagsPatchApi', {
        session_id: sessionId,
        message_id: messageId,
        add_tag_ids: add,
        remove_tag_ids: remove,
      }),
    );
    return toTagRecords(data?.tags);
  },
  async saveTag(body: SaveTagBody): Promise<TagRecord | null> {
    const data = await call('messageTagSaveApi', { ...body });
    const holder = asRecord(data);
    return toTagRecord(holder && asRecord(holder.tag) ? holder.tag : data);
  },
  async deleteTag(id: number): Promise<void> {
    await call('messageTagDeleteApi', { id });
  },
};

export type MessageTagsApi = typeof messageTagsApi;
