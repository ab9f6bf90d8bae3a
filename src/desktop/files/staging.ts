// Copies a page file into the shell's staging area, slice by slice through the raw-body command.
import { loadInvokeBridge } from '../../platform/bridge/native';

export const STAGE_SLICE_BYTES = 8 * 1024 * 1024;

/** The staged file's path; nothing without a bridge or when the shell staged nothing. */
export async function stageLocalCopy(file: Blob & { name?: string }): Promise<string | undefined> {
  const invoke = await loadInvokeBridge();
  if (!invoke) return undefined;
  const id = await invoke<string>('qz_stage_file_begin', { fileName: file.name || 'file' });
  for (let offset = 0; offset < file.size; offset += STAGE_SLICE_BYTES) {
    const end = Math.min(offset + STAGE_SLICE_BYTES, file.size);
    const bytes = new Uint8Array(await file.slice(offset, end).arrayBuffer());
    await invoke('qz_stage_file_append_raw', bytes, { headers: { 'qz-stage-id': String(id) } });
  }
  const path = await invoke<string | null>('qz_stage_file_path', { id });
  return typeof path === 'string' && path ? path : undefined;
}
