import { describe, expect, it } from 'vitest';
import { composerFileKeyOf, composerFileOf } from '../../../api/decoders/file';
import { firstPicked, fitToRoom, pastedImages } from './attachmentModel';
import {
  buildContactEntity,
  buildManualLocation,
  formatCoordinate,
  normalizePhoneInput,
  parseCoordinate,
  previewOf,
} from './entities';
import { objectRefOfDrop } from './objectDrop';

describe('room for files', () => {
  it.each([
    { given: 12, attached: 3, kept: 7, cut: 5 },
    { given: 3, attached: 0, kept: 3, cut: 0 },
    { given: 2, attached: 10, kept: 0, cut: 2 },
    { given: 10, attached: 0, kept: 10, cut: 0 },
  ])('$given given with $attached attached keeps $kept and cuts $cut', ({ given, attached, kept, cut }) => {
    const files = Array.from({ length: given }, (_, index) => index);
    const fitted = fitToRoom(files, attached);
    expect([fitted.kept, fitted.cut]).toEqual([files.slice(0, kept), cut]);
  });

  it('a choice of more than ten from the dialog passes the first ten', () => {
    const picked = Array.from({ length: 12 }, (_, index) => index);
    expect(firstPicked(picked)).toEqual({ files: picked.slice(0, 10), tooMany: true });
    expect(firstPicked(picked.slice(0, 10)).tooMany).toBe(false);
  });

  it('a paste gives its listed images, else the image items', () => {
    const png = new File(['x'], 'a.png', { type: 'image/png' });
    const text = new File(['x'], 'a.txt', { type: 'text/plain' });
    const item = (file: File) => ({ kind: 'file', type: file.type, getAsFile: () => file });
    expect(pastedImages({ files: [text, png], items: [] })).toEqual([png]);
    expect(
      pastedImages({
        files: [],
        items: [item(text), item(png), { kind: 'string', type: 'image/png', getAsFile: () => null }],
      }),
    ).toEqual([png]);
    expect(pastedImages({ files: [text], items: [item(text)] })).toEqual([]);
  });
});

describe('uploaded files', () => {
  it.each([
    [{ type: 'img', id: 4, small: '/s.jpg', medium: '/m.jpg', large: '/l.jpg' }, '/m.jpg'],
    [{ type: 'doc', url: '/files/r.pdf', icon: '/i/pdf.svg', name: 'r.pdf' }, '/files/r.pdf'],
    [{ type: 'video', url: '/v.mp4' }, ''],
    [{ type: 'doc', name: 'no address' }, ''],
  ])('%j is removed by %j', (file, key) => {
    expect(composerFileKeyOf(file)).toBe(key);
    expect(composerFileOf(file) === null).toBe(key === '');
  });
});

describe('contact entity', () => {
  it('a phone: key of its digits, the name shown', () => {
    const built = buildContactEntity({ name: ' Анна ', phone: '+7 (900) 123-45-67', email: '' });
    expect(built).toEqual({
      entity: {
        kind: 'contact',
        normalized_key: 'phone:79001234567',
        payload: {
          kind: 'contact',
          display_name: 'Анна',
          phones: [{ raw: '+7 (900) 123-45-67', normalized: '79001234567', label: 'mobile' }],
          emails: [],
          provider: 'web:qzchat',
          source: 'composer_contact',
          is_self_contact: 0,
          is_verified_provider_contact: 0,
        },
      },
    });
  });

  it('only an e-mail: no phones, the lower-cased address as key and as title', () => {
    const built = buildContactEntity({ name: '', phone: '', email: 'Anna.K@Example.RU' });
    if (!('entity' in built)) throw new Error('expected an entity');
    const { payload, normalized_key } = built.entity;
    expect([payload.phones, payload.emails, normalized_key, payload.display_name]).toEqual([
      [],
      [{ value: 'anna.k@example.ru', label: 'email' }],
      'email:anna.k@example.ru',
      'Anna.K@Example.RU',
    ]);
    expect(previewOf(built.entity)).toMatchObject({
      kind: 'Контакт',
      title: 'Anna.K@Example.RU',
      lines: ['anna.k@example.ru'],
    });
  });

  it.each([
    [{ name: ' ', phone: '', email: '' }, 'Укажите имя, телефон или email контакта.'],
    [{ name: 'Анна', phone: '', email: 'anna@example' }, 'Проверьте email контакта.'],
    [{ name: 'Анна', phone: '', email: 'an na@example.ru' }, 'Проверьте email контакта.'],
  ])('%j is refused: %s', (fields, error) => {
    expect(buildContactEntity(fields)).toEqual({ error });
  });

  it.each([
    ['+7 900 000-00-00', '+79000000000'],
    ['8 (900) 1', '89001'],
    ['  +44+1', '+441'],
    ['abc', ''],
  ])('the phone field keeps a leading plus and digits: %j -> %j', (typed, kept) => {
    expect(normalizePhoneInput(typed)).toBe(kept);
  });
});

describe('location entity', () => {
  it.each([
    ['55,7558', 90, 55.7558],
    [' -90 ', 90, -90],
    ['180.0', 180, 180],
    ['.5', 90, 0.5],
    ['90.0001', 90, null],
    ['1e2', 180, null],
    ['55,7,1', 90, null],
    ['', 90, null],
    ['север', 90, null],
  ])('%j within ±%d reads %j', (text, limit, value) => {
    expect(parseCoordinate(text, limit)).toBe(value);
  });

  it('typed coordinates: the latitude is checked first; the key has six decimals; the preview trims zeros', () => {
    expect(buildManualLocation({ title: '', latitude: '91', longitude: '500' })).toEqual({
      error: 'Широта должна быть числом от -90 до 90.',
    });
    expect(buildManualLocation({ title: '', latitude: '10', longitude: '-180,5' })).toEqual({
      error: 'Долгота должна быть числом от -180 до 180.',
    });
    const built = buildManualLocation({ title: ' Склад ', latitude: '55,7558', longitude: '37.61730004' });
    if (!('entity' in built)) throw new Error('expected an entity');
    expect(built.entity.normalized_key).toBe('geo:55.755800:37.617300');
    expect(built.entity.payload).toMatchObject({
      title: 'Склад',
      accuracy: null,
      address: null,
      source: 'composer_location_manual',
    });
    expect(previewOf(built.entity)).toEqual({
      kind: 'Геопозиция',
      title: 'Склад',
      lines: ['55.7558, 37.6173'],
      mapUrl: 'https://maps.google.com/maps?q=55.7558%2C37.6173',
    });
  });

  it.each([
    [0, '0'],
    [-0.0000001, '0'],
    [12.5, '12.5'],
    [-33.1234567, '-33.123457'],
  ])('%d is shown as %s', (value, shown) => {
    expect(formatCoordinate(value)).toBe(shown);
  });
});

describe('object drop', () => {
  const drop = (data: Record<string, string>) => objectRefOfDrop((type) => data[type] ?? '');
  it.each([
    [{ 'application/x-qz-object': 'QZOBJECT:{"uuid":"u-1"}' }, 'u-1'],
    [{ 'text/plain': '@OBJECT:abc-42' }, 'abc-42'],
    [{ 'text/plain': 'QZOBJECT:@OBJECT:abc-43' }, 'abc-43'],
    [{ 'text/plain': '{"object_ref":"ref-7"}' }, 'ref-7'],
    [{ 'text/plain': '[1, {"objectRef":"ref-8"}, {"uuid":"later"}]' }, 'ref-8'],
    [{ 'text/plain': '{"ref": 15}' }, '15'],
    [{ 'text/uri-list': '# from the card\r\n@OBJECT:card-9' }, 'card-9'],
    [{ 'application/x-qz-object': '  ', 'text/plain': '@OBJECT:next' }, 'next'],
    // The first value that is there decides: a plain text names no object.
    [{ 'text/plain': 'просто текст', 'text/uri-list': '@OBJECT:ignored' }, ''],
    [{ 'text/plain': '{"uuid":""}' }, ''],
    [{ 'text/plain': '{broken' }, ''],
    [{}, ''],
  ])('%j names %j', (data, ref) => {
    expect(drop(data)).toBe(ref);
  });
});
