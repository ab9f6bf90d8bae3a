import { describe, expect, it } from 'vitest';
import type { DraftFile } from '../../../api/decoders/fileDraft';
import { createVaRavozClient, formOf, readAnswer, type RawAnswer, type VaRavozTransport } from './draftsApi';
import { findDraftFile, mergeFiles } from './draftFiles';
import { FileDraftStore } from './draftStore';
import { filesCountText } from './texts';

type Reply = Record<string, unknown> | (() => Promise<Record<string, unknown>>);

/** A file service in memory: answers by path, records every call with its fields. */
function fakeService(replies: Record<string, Reply>) {
  const calls: Array<{ path: string; fields: Record<string, string[]> }> = [];
  const answer = async (path: string, form: FormData): Promise<RawAnswer> => {
    const fields: Record<string, string[]> = {};
    form.forEach((value, key) => (fields[key] ??= []).push(typeof value === 'string' ? value : 'blob'));
    calls.push({ path, fields });
    const reply = replies[path];
    const body = typeof reply === 'function' ? await reply() : (reply ?? { success: true });
    return { status: 200, text: JSON.stringify(body) };
  };
  const transport: VaRavozTransport = { post: answer, upload: (path, form) => answer(path, form) };
  return {
    calls,
    client: createVaRavozClient(transport),
    count: (path: string) => calls.filter((c) => c.path === path).length,
  };
}

const file = (fileid: string, extra: Partial<DraftFile> = {}): DraftFile => ({
  fileid,
  id_file: `id-${fileid}`,
  file: `/f/${fileid}`,
  name: `${fileid}.png`,
  ext: 'png',
  type: 'img',
  fsize: '1 КБ',
  preview: '',
  cm: '',
  sm: '',
  md: '',
  lg: '',
  ...extra,
});

const INIT = { success: true, draft_gid: '900', draft_token: 'tok', draft_expires_at: '2026-12-20 10:00', files: [] };

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

describe('file draft store', () => {
  it('sends one draft/commit for two concurrent commits and answers a third from memory', async () => {
    const gate = deferred<Record<string, unknown>>();
    const service = fakeService({
      'draft/init': INIT,
      'draft/load': { success: true, files: [file('a')] },
      'draft/commit': () => gate.promise,
    });
    const store = new FileDraftStore({ client: service.client });
    await store.loadSource('0');
    await store.add({ files: [new File(['x'], 'a.png')] });
    expect(store.getState().isDirty).toBe(true);

    const first = store.commit();
    const second = store.commit();
    await Promise.resolve();
    gate.resolve({ success: true, final_gid: 77 });
    expect(await first).toEqual({ finalGid: '77' });
    expect(await second).toEqual({ finalGid: '77' });
    expect(await store.commit()).toEqual({ finalGid: '77' });
    expect(service.count('draft/commit')).toBe(1);
    expect(store.getState()).toMatchObject({ sourceGid: '77', draftToken: '', isDirty: false });
  });

  it('shares one draft/init between overlapping changes and uploads one file after another', async () => {
    const service = fakeService({ 'draft/init': INIT, 'draft/load': { success: true, files: [file('n')] } });
    const store = new FileDraftStore({ client: service.client, ttlMinutes: 30 });
    await store.loadSource(null);
    await Promise.all([store.ensureDraft(), store.ensureDraft()]);
    expect(service.count('draft/init')).toBe(1);
    expect(service.calls[0]?.fields).toEqual({ source_gid: ['0'], ttl_minutes: ['30'] });
    const queues: string[][] = [];
    await store.add({
      files: [new File(['1'], 'one.txt'), new File(['22'], 'two.txt')],
      onUploadStateChange: (queue) => queues.push(queue.items.map((item) => item.status)),
    });
    expect(queues).toContainEqual(['uploaded', 'uploading']);
    expect(queues.at(-1)).toEqual(['uploaded', 'uploaded']);
    const loads = service.calls.filter((call) => call.path === 'draft/load');
    expect(loads.map((call) => call.fields['f[]'])).toEqual([['blob'], ['blob']]);
    expect(loads[0]?.fields).toMatchObject({ gid: ['900'], draft_token: ['tok'], single: ['0'], isSystem: ['1'] });
  });

  it('commits an unchanged draft by discarding it and answering the source group', async () => {
    const service = fakeService({ get: { success: true, files: [file('s')] }, 'draft/init': INIT });
    const store = new FileDraftStore({ client: service.client });
    await store.loadSource(' 15 ');
    await store.ensureDraft();
    expect(await store.commit()).toEqual({ finalGid: '15' });
    expect(service.count('draft/discard')).toBe(1);
    expect(service.count('draft/commit')).toBe(0);
  });

  it('drops a source load overtaken by a newer one, and fetches nothing for blanks', async () => {
    const slow = deferred<Record<string, unknown>>();
    const answers = [() => slow.promise, async () => ({ success: true, files: [file('new')] })];
    const service = fakeService({ get: () => (answers.shift() ?? (async () => ({ success: true })))() });
    const store = new FileDraftStore({ client: service.client });
    const older = store.loadSource('1');
    await store.loadSource('2');
    slow.resolve({ success: true, files: [file('old')] });
    await older;
    expect(store.getState().files.map((f) => f.fileid)).toEqual(['new']);
    await store.loadSource('   ');
    expect(store.getState()).toMatchObject({ sourceGid: '0', files: [], isReady: true });
    expect(service.count('get')).toBe(2);
  });

  it('loads the committed group when the draft token no longer matches', async () => {
    const service = fakeService({
      'draft/init': INIT,
      'draft/load': { success: true, files: [file('a')] },
      'draft/commit': { success: true, final_gid: '50' },
      'draft/get': { success: false, err: 'Несовпадение  draft_token' },
      get: { success: true, files: [file('final')] },
    });
    const store = new FileDraftStore({ client: service.client });
    await store.loadSource('0');
    await store.add({ files: [new File(['x'], 'a.png')] });
    await store.commit();
    // A new draft of the committed group, whose token the backend no longer knows when the field reloads.
    await store.ensureDraft();
    await store.reload();
    expect(store.getState()).toMatchObject({ sourceGid: '50', draftToken: '', lastError: null });
    expect(store.getState().files.map((f) => f.fileid)).toEqual(['final']);
  });

  it('sorts the draft copies of source files and shows the new order at once', async () => {
    const source = [file('1'), file('2')];
    const copies = [file('11', { id_file: 'id-1' }), file('12', { id_file: 'id-2' })];
    const service = fakeService({ get: { success: true, files: source }, 'draft/init': { ...INIT, files: copies } });
    const store = new FileDraftStore({ client: service.client });
    await store.loadSource('3');
    await store.sort([source[1], source[0]]);
    expect(store.getState().files.map((f) => f.fileid)).toEqual(['12', '11']);
    expect(service.calls.find((call) => call.path === 'draft/sort')?.fields.data).toEqual(['["file-12","file-11"]']);
    expect(store.getState().isDirty).toBe(true);
  });

  it('removes by the name fallback only when exactly one draft file fits', async () => {
    const twins = [
      file('1', { id_file: '', file: '', name: 'Отчёт.PDF' }),
      file('2', { id_file: '', file: '', name: 'отчёт.pdf' }),
    ];
    const service = fakeService({ 'draft/init': { ...INIT, files: twins } });
    const store = new FileDraftStore({ client: service.client });
    await store.loadSource('0');
    const wanted = file('x', { id_file: '', file: '', name: 'Отчёт.pdf' });
    await expect(store.remove(wanted)).rejects.toThrow('несколько похожих файлов');
    expect(service.count('draft/delete')).toBe(0);
    expect(store.getState().files).toHaveLength(2);
    await expect(store.remove(file('gone', { id_file: 'nope', name: 'другое.png' }))).rejects.toThrow(
      'Не удалось сопоставить файл в черновике',
    );
  });
});

describe('draft helpers', () => {
  it('appends an answer with only the new file and replaces the list with the whole draft', () => {
    const held = [file('a'), file('b')];
    expect(mergeFiles(held, [file('c')], false).map((f) => f.fileid)).toEqual(['a', 'b', 'c']);
    expect(mergeFiles(held, [file('a'), file('c')], false).map((f) => f.fileid)).toEqual(['a', 'c']);
    expect(mergeFiles(held, [file('c')], true).map((f) => f.fileid)).toEqual(['c']);
    expect(mergeFiles(held, null, true)).toBe(held);
  });

  it('finds a draft copy by stored id before the address', () => {
    const files = [file('1', { id_file: '9' }), file('2', { id_file: '10', file: '/f/x' })];
    expect(findDraftFile(files, file('z', { id_file: '10' }))).toEqual({ file: files[1] });
    expect(findDraftFile(files, file('z', { id_file: '', file: ' /f/x ' }))).toEqual({ file: files[1] });
  });

  it.each([
    [0, ''],
    [1, '1 файл'],
    [2, '2 файла'],
    [5, '5 файлов'],
    [11, '11 файлов'],
    [21, '21 файл'],
    [112, '112 файлов'],
  ])('counts %i as "%s"', (count, text) => expect(filesCountText(count)).toBe(text));

  it('reads failures from the status and the success flag', () => {
    expect(() => readAnswer(500, '<html>')).toThrow('HTTP 500');
    expect(() => readAnswer(403, '{"error":"Нет доступа"}')).toThrow('Нет доступа');
    for (const flag of [false, 0, '"0"']) {
      expect(() => readAnswer(200, `{"success":${flag},"err_code":"x"}`)).toThrow('Ошибка запроса');
    }
    expect(readAnswer(200, 'not json')).toEqual({});
  });

  it('leaves absent fields out and repeats list fields', () => {
    const form = formOf({ gid: '5', token: null, skip: undefined, fileIds: ['1', '2'] });
    expect([...form.keys()]).toEqual(['gid', 'fileIds[]', 'fileIds[]']);
  });
});
