import { describe, expect, it } from 'vitest';
import { safeFileName } from '../../desktop/files/fileNames';
import { DEFAULT_EXPORT_FILE_NAME, exportFileOf, exportJobOf, fileNameFromContentDisposition } from './exportJob';

describe('export job record', () => {
  const job = { job_uuid: 'J-1', status: 'running', active: true, rows_processed: 4, size: '2048', error: '' };

  it.each([
    ['the job inside data', { success: true, data: { job } }],
    ['the answer’s job', { success: true, job, data: { job_uuid: 'other' } }],
    ['data', { success: true, data: job }],
    ['the answer itself', job],
  ])('is read from %s', (_where, answer) => {
    expect(exportJobOf(answer)).toMatchObject({
      job_uuid: 'J-1',
      status: 'running',
      active: true,
      rows_processed: 4,
      size: 2048,
      error: null,
    });
  });

  it('a size that is absent or not a number is null', () => {
    expect(exportJobOf({ job_uuid: 'J', size: null }).size).toBeNull();
    expect(exportJobOf({ job_uuid: 'J', size: 'big' }).size).toBeNull();
    expect(exportJobOf({ job_uuid: 'J' }).size).toBeNull();
  });
});

describe('archive file names', () => {
  // What the header gives, and the name the file is saved under.
  it.each([
    ['attachment; filename="chat-42.zip"', 'chat-42.zip', 'chat-42.zip'],
    ['attachment; filename=plain.zip', 'plain.zip', 'plain.zip'],
    [
      `attachment; filename="fallback.zip"; filename*=UTF-8''%D0%92%D0%BB%D0%BE%D0%B6%D0%B5%D0%BD%D0%B8%D1%8F%20%E2%84%9642.zip`,
      'Вложения №42.zip',
      'Вложения №42.zip',
    ],
    [`attachment; FILENAME*=utf-8'ru'%D0%90.zip`, 'А.zip', 'А.zip'],
    [`attachment; filename*=UTF-8''%E0%A4%A.zip; filename="kept.zip"`, 'kept.zip', 'kept.zip'],
    ['attachment; filename="semi;colon.zip"', 'semi;colon.zip', 'semi;colon.zip'],
    ['attachment; filename="../../etc/passwd"', '../../etc/passwd', '_.._etc_passwd'],
    [`attachment; filename*=UTF-8''..%2F..%2Fevil.zip`, '../../evil.zip', '_.._evil.zip'],
    ['attachment; filename="C:\\\\Windows\\\\a.zip"', 'C:\\Windows\\a.zip', 'C__Windows_a.zip'],
    [`attachment; filename*=UTF-8''a%07b%0D%0A%E2%80%AEpiz.exe`, 'a\u0007b\r\n\u202epiz.exe', 'a_b___piz.exe'],
    ['attachment; filename="../"', '../', DEFAULT_EXPORT_FILE_NAME],
    ['attachment; filename="CON.zip"', 'CON.zip', '_CON.zip'],
    ['attachment', '', DEFAULT_EXPORT_FILE_NAME],
    ['', '', DEFAULT_EXPORT_FILE_NAME],
  ])('%s', (header, parsed, savedAs) => {
    expect(fileNameFromContentDisposition(header)).toBe(parsed);
    expect(safeFileName(parsed, DEFAULT_EXPORT_FILE_NAME)).toBe(savedAs);
  });

  it('a long name keeps its extension', () => {
    const name = safeFileName(`${'ж'.repeat(300)}.zip`, DEFAULT_EXPORT_FILE_NAME);
    expect(Array.from(name)).toHaveLength(200);
    expect(name.endsWith('ж.zip')).toBe(true);
  });

  it('an answer without a disposition is saved as ChatExport.zip; a JSON answer is the failure it names', async () => {
    const blob = new Blob(['PK'], { type: 'application/zip' });
    await expect(exportFileOf({ data: blob, headers: { 'content-type': 'application/zip' } }, 'x')).resolves.toEqual({
      blob,
      name: 'ChatExport.zip',
    });
    const json = new Blob([JSON.stringify({ success: false, err: 'Нет доступа к чату' })]);
    await expect(
      exportFileOf({ data: json, headers: { 'content-type': 'application/json' } }, 'Не удалось'),
    ).rejects.toThrow('Нет доступа к чату');
    await expect(
      exportFileOf({ data: new Blob(['<html>']), headers: { 'content-type': 'text/html' } }, 'Не удалось'),
    ).rejects.toThrow('Не удалось');
  });
});
