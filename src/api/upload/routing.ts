// Which road the non-chunked files take: Direct LAN attachments when the profile turns them on and a provider
// answers, else the server upload.
import { asRecord } from '../../lib/object';
import { trimmedString } from '../../lib/values';
import { firstPositiveId, listOf, type Answer } from './answers';
import type { UploadFile } from './capabilities';
import type { UploadResult } from './multipart';

export interface RouteInput {
  files: UploadFile[];
  gid: number;
  sessionId?: unknown;
  fallbackToServer?: unknown;
}

export interface RouteProviders {
  shouldUseDirectLan(): boolean;
  uploadDirectLan?: ((input: RouteInput) => Promise<unknown>) | null;
  shouldFallbackToServer(flag: unknown): boolean;
  uploadServer(input: RouteInput): Promise<UploadResult>;
  errorMessage(error: unknown, fallback: string): string;
  notifyBlocked(text: string): void;
  logDebug(message: string, detail?: unknown): void;
}

function on(value: unknown): boolean {
  return value === true || value === 1 || value === '1' || value === 'true';
}

function off(value: unknown): boolean {
  return value === false || value === 0 || value === '0' || value === 'false';
}

function pick(source: Answer | null, ...names: string[]): unknown {
  for (const name of names) if (source && source[name] !== undefined) return source[name];
  return undefined;
}

/** Direct LAN attachments: `direct_lan.enabled` and either stable attachments or an attachment mode. */
export function directLanAttachmentsEnabled(settings: Record<string, unknown>): boolean {
  const directLan = asRecord(pick(settings, 'direct_lan', 'directLan'));
  if (!on(pick(directLan, 'enabled'))) return false;
  if (on(pick(directLan, 'stable_attachments', 'stableAttachments'))) return true;
  const mode = trimmedString(
    pick(directLan, 'attachment_mode', 'attachmentMode', 'direct_lan_attachment_mode', 'directLanAttachmentMode'),
  ).toLowerCase();
  return mode === 'materialize' || mode === 'stable' || mode === 'direct_lan';
}

/** The explicit flag when it is a boolean, else the profile's `fallback_to_server` (on unless turned off). */
export function fallbackToServerAllowed(flag: unknown, settings: Record<string, unknown>): boolean {
  if (typeof flag === 'boolean') return flag;
  return !off(pick(settings, 'fallback_to_server', 'fallbackToServer'));
}

function transportOf(result: Answer, fallback: string): string {
  const given = trimmedString(result.transport);
  if (given) return given;
  if (result.mode === 'direct_lan') return 'direct_lan';
  if (result.mode === 'server') return 'server';
  return fallback;
}

function reasonOf(result: Answer, fallback: string): string {
  return trimmedString(result.route_reason) || trimmedString(result.routeReason) || fallback;
}

export async function routeFileTransport(input: RouteInput, providers: RouteProviders): Promise<UploadResult> {
  const gid = input.gid > 0 ? input.gid : 0;
  if (!input.files.length) {
    return {
      group_id: gid,
      gid,
      files: [],
      mode: 'server',
      transport: 'server',
      route_reason: 'empty_file_list',
    };
  }
  if (providers.shouldUseDirectLan() && providers.uploadDirectLan) {
    try {
      const result = asRecord(await providers.uploadDirectLan(input));
      const lanGid = firstPositiveId(result?.gid, result?.group_id);
      if (result && lanGid > 0 && Array.isArray(result.files)) {
        return {
          ...result,
          group_id: firstPositiveId(result.group_id, lanGid),
          gid: lanGid,
          files: listOf(result.files),
          mode: typeof result.mode === 'string' ? result.mode : 'direct_lan',
          route_reason: reasonOf(result, 'direct_lan_stable_attachment'),
          transport: transportOf(result, 'direct_lan'),
        };
      }
      providers.logDebug('Direct LAN provider skipped: no stable gid/files result yet');
    } catch (error) {
      providers.logDebug('Direct LAN provider failed; falling back to server upload', error);
    }
  }
  try {
    const result = await providers.uploadServer(input);
    return {
      ...result,
      route_reason: reasonOf(result, 'server_upload'),
      transport: transportOf(result, 'server'),
    };
  } catch (error) {
    const text = providers.errorMessage(error, 'Не удалось загрузить файл на сервер');
    if (!providers.shouldFallbackToServer(input.fallbackToServer)) providers.notifyBlocked(text);
    throw error;
  }
}
