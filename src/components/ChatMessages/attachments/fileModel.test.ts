// The attachments' pure rules: which list a file goes to, names, pending files and their subtitles, addresses.
import { materializeAnswerOf, messageFileOf, messageFilesOf } from '../../../api/decoders/file';
import {
  attachmentsOf,
  displayNameOf,
  extensionBadge,
  isMaterializable,
  loadableUrl,
  pendingSubtitle,
  splitFileName,
  type MaterializeState,
} from './fileModel';
import { materializeBody } from './materialize';

const fileOf = (raw: Record<string, unknown>) => messageFileOf(raw)!;

describe('file record fallbacks', () => {
  it.each<[string, Record<string, unknown>, [string, string, number | null]]>([
    ['first spellings', { id: 5, fileid: 6, url: '/a', file: '/b', file_size: 0, size: 9 }, ['5', '/a', 0]],
    ['fileid, file, size', { fileid: 6, id_file: 7, file: '/b', size: '2048' }, ['6', '/b', 2048]],
    ['id_file', { id_file: 'f-7', size: -1 }, ['f-7', '', null]],
    ['nothing', { size: 'many' }, ['', '', null]],
  ])('%s', (_name, raw, [id, url, size]) => {
    const file = fileOf(raw);
    expect([file.id, file.url, file.size]).toEqual([id, url, size]);
  });

  it('hands the services the wire record with its id in place, the same object each time', () => {
    const raw = { fileid: 6, name: 'a.pdf' };
    const first = fileOf(raw).record;
    expect(first).toEqual({ fileid: 6, name: 'a.pdf', id: 6 });
    expect(fileOf(raw).record).toBe(first);
    const withId = { id: 1 };
    expect(fileOf(withId).record).toBe(withId);
    expect(messageFilesOf([null, 'x', raw])).toHaveLength(1);
  });
});

describe('image block and document list', () => {
  it('sorts the files of a message', () => {
    const { images, documents } = attachmentsOf([
      { id: 1, type: 'img', medium: '/m1' },
      { id: 2, type: 'img', compact: '/c2' },
      { id: 3, type: 'img' },
      { id: 4, type: 'img', medium: '/m4', storage_mode: 'lan_share' },
      { id: 5, type: 'img', url: 'dezavu-lan://offer/5' },
      { id: 6, type: 'doc', url: '/d6' },
      { id: 7, type: 'audio', url: '/a7' },
      { id: 8, type: 'video' },
      { id: 9, type: 'voice', url: '/v9' },
      { id: 10, type: 'img', storage_mode: 'remote_pending' },
    ]);
    expect(images.map((file) => file.id)).toEqual(['1', '2']);
    expect(documents.map((file) => file.id)).toEqual(['6', '7', '8', '10']);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ name: 'Отчёт.pdf', url: '/x/y.bin' }, 'Отчёт.pdf'],
    [{ url: '/files/12/%D0%B0%D0%BA%D1%82%20%E2%84%965.docx?download=1#top' }, 'акт №5.docx'],
    [{ url: 'https://cdn.example.org/path/' }, 'path'],
    [{ url: 'https://cdn.example.org/' }, 'file'],
    [{ url: '/files/%E0%A4%A' }, '%E0%A4%A'],
    [{}, 'file'],
  ])('display name of %j is %s', (raw, name) => {
    expect(displayNameOf(fileOf(raw))).toBe(name);
  });

  it.each<[string, string, string, string]>([
    ['report.final.pdf', 'report.final', 'pdf', 'PDF'],
    ['.bashrc', '.bashrc', '', ''],
    ['archive.', 'archive.', '', ''],
    ['README', 'README', '', ''],
    ['photo.jpeg', 'photo', 'jpeg', 'JPEG'],
    ['data.geojson', 'data', 'geojson', 'GEOJ'],
  ])('%s splits into %s and %s', (name, base, extension, badge) => {
    expect(splitFileName(name)).toEqual({ base, extension });
    expect(extensionBadge(name)).toBe(badge);
  });
});

describe('files the server has not fetched yet', () => {
  const pending = (extra: Record<string, unknown>) =>
    fileOf({ storage_mode: 'remote_pending', downloadable: true, provider: 'whatsapp:waapi', ...extra });

  it.each<[string, Record<string, unknown>, boolean]>([
    ['WhatsApp', {}, true],
    ['Telegram user API', { provider: 'telegram:userapi' }, true],
    ['MAX user API, provider in capitals', { provider: ' MAX:UserAPI ' }, true],
    ['Telegram bot API', { provider: 'telegram:botapi' }, false],
    ['not downloadable', { downloadable: false }, false],
    ['downloadable missing', { downloadable: undefined }, false],
    ['already fetched', { storage_mode: 'stored' }, false],
  ])('%s: materialisable %s', (_name, extra, expected) => {
    expect(isMaterializable(pending(extra))).toBe(expected);
  });

  it.each<[Record<string, unknown>, MaterializeState, string]>([
    [{ file_size: 1536 }, 'idle', '1,5 КБ · Загрузить'],
    [{ size: 0 }, 'idle', '0 Б · Загрузить'],
    [{}, 'idle', 'Загрузить'],
    [{ file_size: 1536, provider: 'vk' }, 'idle', 'Файл недоступен'],
    [{ file_size: 1536 }, 'loading', 'Загружаем…'],
    [{ file_size: 1536 }, 'failed', 'Не удалось загрузить · Повторить'],
  ])('%j while %s says %s', (extra, state, text) => {
    expect(pendingSubtitle(pending(extra), state)).toBe(text);
  });

  it.each<[string, unknown, ReturnType<typeof materializeAnswerOf>]>([
    [
      'a good answer',
      { success: true, data: { message_id: 42, files: [{ id: 1 }, 'x'], files_group_id: 9 } },
      { ok: true, messageId: 42, files: [{ id: 1 }], filesGroupId: 9 },
    ],
    [
      'no success',
      { data: { message_id: 42, files: [{ id: 1 }] } },
      { ok: false, error: 'remote_file_materialize_failed' },
    ],
    [
      'no files',
      { success: true, data: { message_id: 42, files: [] } },
      { ok: false, error: 'remote_file_materialize_failed' },
    ],
    [
      'no message',
      { success: true, data: { files: [{ id: 1 }] } },
      { ok: false, error: 'remote_file_message_missing' },
    ],
    [
      'the answer says why',
      { success: true, err: 'Провайдер недоступен', data: {} },
      { ok: false, error: 'Провайдер недоступен' },
    ],
  ])('%s', (_name, answer, expected) => {
    expect(materializeAnswerOf(answer)).toEqual(expected);
  });

  it.each<[number, number, Record<string, unknown>]>([
    [42, 7, { session_id: 'S', message_id: 42, chat_message_id: 7 }],
    [42, 0, { session_id: 'S', message_id: 42 }],
    [0, 7, { session_id: 'S', chat_message_id: 7 }],
  ])('message %i / chat message %i asks %j', (messageId, chatMessageId, body) => {
    expect(materializeBody({ sessionId: 'S', messageId, chatMessageId })).toEqual(body);
  });
});

describe('addresses a file may load', () => {
  const resolve = (value: string) =>
    value.startsWith('/') && !value.startsWith('//') ? `https://api.test${value}` : value;

  it.each<[string, string]>([
    ['/files/1.png', 'https://api.test/files/1.png'],
    ['https://cdn.test/1.png', 'https://cdn.test/1.png'],
    ['blob:dezavu://x/1', 'blob:dezavu://x/1'],
    ['files/1.png', ''],
    ['//evil.test/1.png', ''],
    ['javascript:alert(1)', ''],
    ['data:image/png;base64,AAAA', ''],
    ['', ''],
  ])('%s → %s', (value, expected) => {
    expect(loadableUrl(value, resolve)).toBe(expected);
  });

  it('keeps a server path when there is no backend base to resolve it on', () => {
    expect(loadableUrl('/files/1.png', (value) => value)).toBe('/files/1.png');
  });
});
