// The draft of one file field: opened from a source group, changed by uploads, removals and sorting, then
// committed (the final group id) or discarded. Overlapping calls share one draft creation and one commit; a
// source load overtaken by a newer one is dropped.
import {
  draftFilesOf,
  draftInitOf,
  draftLoadOf,
  fileSettingsOf,
  finalGidOf,
  normalizeGid,
  touchExpiryOf,
  type DraftFile,
  type DraftFileSettings,
} from '../../../api/decoders/fileDraft';
import { createVaRavozClient, type VaRavozClient } from './draftsApi';
import {
  findDraftFile,
  initialDraftState,
  isTokenMismatch,
  messageOf,
  mergeFiles,
  queueOf,
  withItem,
  type DraftState,
  type UploadQueue,
} from './draftFiles';
import { VARAVOZ_TEXTS as T } from './texts';

export interface DraftStoreOptions {
  sourceGid?: unknown;
  draftScopeKey?: string;
  ttlMinutes?: number;
  onChange?: (state: DraftState) => void;
  client?: VaRavozClient;
}

export interface AddRequest {
  files?: File[];
  storageFileIds?: Array<string | number>;
  single?: boolean;
  onUploadStateChange?: (queue: UploadQueue) => void;
}

export class FileDraftStore {
  private state: DraftState;
  private readonly client: VaRavozClient;
  private loadCount = 0;
  private committed: { key: string; finalGid: string } | null = null;
  private inFlight: { key: string; result: Promise<{ finalGid: string }> } | null = null;
  private pendingInit: Promise<DraftState> | null = null;
  ttlMinutes: number | undefined;
  onChange: ((state: DraftState) => void) | undefined;

  constructor(options: DraftStoreOptions = {}) {
    this.client = options.client ?? createVaRavozClient();
    this.ttlMinutes = options.ttlMinutes;
    this.onChange = options.onChange;
    this.state = initialDraftState(normalizeGid(options.sourceGid));
  }

  getState = (): DraftState => this.state;

  private set(patch: Partial<DraftState>): DraftState {
    this.state = { ...this.state, ...patch };
    this.onChange?.(this.state);
    return this.state;
  }

  private forgetGuards(): void {
    this.committed = null;
    this.inFlight = null;
    this.pendingInit = null;
  }

  private forgetDraft(): void {
    this.forgetGuards();
    this.set({
      isDirty: false,
      draftGid: '0',
      draftToken: '',
      draftExpiresAt: null,
      uploadQueue: null,
      lastError: null,
    });
  }

  private draftFields() {
    return { gid: this.state.draftGid, draft_token: this.state.draftToken };
  }

  async loadSource(gid: unknown): Promise<void> {
    const count = ++this.loadCount;
    this.forgetGuards();
    const source = normalizeGid(gid);
    this.state = initialDraftState(source);
    this.set({ isLoading: true });
    if (source === '0') {
      this.set({ isReady: true, isLoading: false });
      return;
    }
    try {
      const body = await this.client.call('get', { gid: source });
      if (count !== this.loadCount) return;
      this.set({ isReady: true, isLoading: false, files: draftFilesOf(body) ?? [] });
    } catch (error) {
      if (count !== this.loadCount) return;
      this.set({ isReady: true, isLoading: false, files: [], lastError: messageOf(error, T.loadFailed) });
    }
  }

  ensureDraft(): Promise<DraftState> {
    if (this.state.draftToken) return Promise.resolve(this.state);
    if (this.pendingInit) return this.pendingInit;
    const run = this.runInit(this.loadCount, this.state.sourceGid);
    this.pendingInit = run;
    run.catch(() => {
      if (this.pendingInit === run) this.pendingInit = null;
    });
    return run;
  }

  private async runInit(count: number, source: string): Promise<DraftState> {
    this.set({ isLoading: true });
    try {
      const body = await this.client.call('draft/init', {
        source_gid: source === '0' ? 0 : source,
        ttl_minutes: this.ttlMinutes,
      });
      // A draft of a source that has since been replaced is not taken.
      if (count !== this.loadCount) return this.state;
      const answer = draftInitOf(body);
      return this.set({
        isReady: true,
        isLoading: false,
        isDirty: false,
        draftGid: answer.draftGid,
        draftToken: answer.draftToken,
        draftExpiresAt: answer.draftExpiresAt,
        files: answer.files ?? this.state.files,
      });
    } catch (error) {
      if (count === this.loadCount) {
        this.set({ lastError: messageOf(error, T.draftInitFailed), uploadQueue: null, isLoading: false });
      }
      throw error;
    }
  }

  async touch(): Promise<void> {
    const { draftToken, draftGid } = this.state;
    if (!draftToken || draftGid === '0') return;
    try {
      const body = await this.client.call('draft/touch', {
        gid: draftGid,
        draft_token: draftToken,
        ttl_minutes: this.ttlMinutes,
      });
      const expiry = touchExpiryOf(body);
      if (expiry && this.state.draftToken === draftToken) this.set({ draftExpiresAt: expiry });
    } catch {
      // A draft that could not be touched keeps its old expiry.
    }
  }

  async add({ files = [], storageFileIds = [], single = false, onUploadStateChange }: AddRequest): Promise<DraftState> {
    const ids = storageFileIds.map(String);
    let queue = queueOf(files, ids);
    const publish = (next: UploadQueue, patch: Partial<DraftState> = {}) => {
      queue = next;
      this.set({ ...patch, uploadQueue: next });
      onUploadStateChange?.(next);
    };
    publish(queue, { isLoading: true, lastError: null });
    await this.ensureDraft();
    try {
      for (const [index, item] of queue.items.entries()) {
        publish({ ...withItem(queue, item.id, { status: 'uploading' }), activeItemId: item.id });
        const body = await this.client.upload(
          {
            ...this.draftFields(),
            single: single ? '1' : '0',
            isSystem: '1',
            ttl_minutes: this.ttlMinutes,
            f: item.source === 'local' ? [files[index] ?? null] : undefined,
            fileIds: item.source === 'storage' ? [ids[index - files.length] ?? null] : undefined,
          },
          (percent) => publish(withItem(queue, item.id, { progress: percent })),
        );
        const answer = draftLoadOf(body);
        const done = withItem(queue, item.id, { status: 'uploaded', progress: item.source === 'local' ? 100 : null });
        publish(
          { ...done, activeItemId: null },
          {
            isReady: true,
            isLoading: true,
            isDirty: true,
            draftGid: answer.draftGid ?? this.state.draftGid,
            draftExpiresAt: answer.draftExpiresAt ?? this.state.draftExpiresAt,
            files: mergeFiles(this.state.files, answer.files, single),
          },
        );
        await this.touch();
      }
      return this.set({ isLoading: false });
    } catch (error) {
      const message = messageOf(error, T.uploadFailed);
      const active = queue.activeItemId;
      if (active) publish({ ...withItem(queue, active, { status: 'failed', error: message }), activeItemId: null });
      this.set({ lastError: message, isLoading: false });
      throw error;
    }
  }

  async remove(file: DraftFile): Promise<void> {
    this.set({ isLoading: true });
    try {
      const state = await this.ensureDraft();
      const match = findDraftFile(state.files, file);
      if ('error' in match) throw new Error(match.error);
      await this.client.call('draft/delete', { ...this.draftFields(), file: match.file.fileid });
      this.set({
        files: this.state.files.filter((held) => held !== match.file),
        isDirty: true,
        isLoading: false,
        uploadQueue: null,
      });
      await this.touch();
    } catch (error) {
      this.set({ isLoading: false, lastError: messageOf(error, T.deleteFailed) });
      throw error;
    }
  }

  async sort(records: DraftFile[]): Promise<void> {
    try {
      const state = await this.ensureDraft();
      const ordered = records.map((record) => {
        const match = findDraftFile(state.files, record);
        return 'file' in match ? match.file : record;
      });
      this.set({ files: ordered, isDirty: true });
      await this.client.call('draft/sort', {
        ...this.draftFields(),
        data: JSON.stringify(ordered.map((file) => `file-${file.fileid}`)),
      });
      await this.touch();
    } catch (error) {
      this.set({ lastError: messageOf(error, T.sortFailed) });
      throw error;
    }
  }

  async reload(): Promise<void> {
    if (!this.state.draftToken) return this.loadSource(this.state.sourceGid);
    this.set({ isLoading: true });
    try {
      const body = await this.client.call('draft/get', { ...this.draftFields(), original: 1 });
      this.set({ isReady: true, isLoading: false, uploadQueue: null, files: draftFilesOf(body) ?? [] });
      await this.touch();
    } catch (error) {
      if (isTokenMismatch(error) && this.committed) return this.loadSource(this.committed.finalGid);
      this.set({ isLoading: false, lastError: messageOf(error, T.reloadFailed) });
    }
  }

  async commit(): Promise<{ finalGid: string }> {
    if (!this.state.isDirty) {
      const { draftGid, draftToken, sourceGid } = this.state;
      if (draftToken || draftGid !== '0') {
        if (draftGid !== '0')
          await this.client.call('draft/discard', { gid: draftGid, draft_token: draftToken }).catch(() => null);
        this.forgetDraft();
        await this.loadSource(sourceGid);
      }
      return { finalGid: sourceGid };
    }
    const state = await this.ensureDraft();
    const key = `${state.draftGid}::${state.draftToken}`;
    if (this.committed?.key === key) {
      const { finalGid } = this.committed;
      this.set({ isDirty: false, sourceGid: finalGid, draftGid: '0', draftToken: '', draftExpiresAt: null });
      return { finalGid };
    }
    if (this.inFlight?.key === key) return this.inFlight.result;
    if (!state.draftToken) throw new Error(T.noDraftToken);
    if (state.draftGid === '0') throw new Error(T.noDraftGid);
    const result = this.sendCommit(key, state);
    this.inFlight = { key, result };
    try {
      return await result;
    } finally {
      if (this.inFlight?.key === key) this.inFlight = null;
    }
  }

  private async sendCommit(key: string, state: DraftState): Promise<{ finalGid: string }> {
    try {
      const body = await this.client.call('draft/commit', {
        gid: state.draftGid,
        draft_token: state.draftToken,
        source_gid: state.sourceGid !== '0' ? state.sourceGid : undefined,
      });
      const finalGid = finalGidOf(body);
      this.committed = { key, finalGid };
      this.pendingInit = null;
      this.set({
        isReady: true,
        isLoading: false,
        isDirty: false,
        sourceGid: finalGid,
        draftGid: '0',
        draftToken: '',
        draftExpiresAt: null,
        uploadQueue: null,
        lastError: null,
      });
      return { finalGid };
    } catch (error) {
      this.set({ isLoading: false, lastError: messageOf(error, T.commitFailed) });
      throw error;
    }
  }

  async discard(): Promise<void> {
    this.forgetGuards();
    const { draftGid, draftToken, sourceGid } = this.state;
    if (draftToken && draftGid !== '0') {
      await this.client.call('draft/discard', { gid: draftGid, draft_token: draftToken }).catch(() => null);
      this.forgetDraft();
      this.set({ isLoading: false });
    } else if (draftToken) {
      this.forgetDraft();
    }
    return this.loadSource(sourceGid);
  }

  /** The settings of a draft file (by its stored file id). */
  async fileSettings(idFile: string): Promise<DraftFileSettings | null> {
    const body = await this.client.call('draft/settings/get', { ...this.draftFields(), id_file: idFile });
    return fileSettingsOf(body);
  }

  async saveFileSettings(
    idFile: string,
    values: { name: string; altText: string; preview: File | null },
  ): Promise<void> {
    await this.client.call('draft/settings/update', {
      ...this.draftFields(),
      id_file: idFile,
      name: values.name,
      alt_text: values.altText,
      preview: values.preview,
    });
  }
}
