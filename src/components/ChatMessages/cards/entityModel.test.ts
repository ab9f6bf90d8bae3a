import { cardEntitiesOf, contactOf, locationOf } from '../../../api/decoders/entity';
import { normalizeMessage } from '../../../api/decoders/message';
import {
  accuracyText,
  contactBadge,
  contactCopyTarget,
  contactTitle,
  coordinatesText,
  locationTitle,
  mailHref,
  mapUrl,
  pageSnapshotView,
  telHref,
} from './entityModel';

describe('contacts', () => {
  test.each([
    [{ display_name: 'Анна К.', first_name: 'Анна' }, 'Анна К.'],
    [{ first_name: 'Анна', last_name: 'Клиентова' }, 'Анна Клиентова'],
    [{ last_name: 'Клиентова' }, 'Клиентова'],
    [{ phones: [{ normalized: '+79990001122' }], emails: ['a@example.org'] }, '+79990001122'],
    [{ phones: [{ raw: '+7 999 000-11-22', normalized: '+79990001122' }] }, '+7 999 000-11-22'],
    [{ emails: [{ email: 'a@example.org' }] }, 'a@example.org'],
    [{ phone: '+1 555' }, '+1 555'],
    [{}, 'Контакт'],
  ])('title of %j', (payload, title) => expect(contactTitle(contactOf(payload))).toBe(title));

  test.each([
    [{ is_verified_provider_contact: true, provider: 'max:botapi' }, 'Подтверждён MAX'],
    [{ verification: { hash_valid: 1 }, provider: 'telegram:botapi' }, 'Подтверждён Telegram'],
    [{ verification: { user_id_match: true }, provider: 'whatsapp:waapi' }, 'Подтверждён'],
    [{ provider: 'max:botapi' }, ''],
  ])('badge of %j', (payload, badge) => expect(contactBadge(contactOf(payload))).toBe(badge));

  test('actions: tel without spaces, plain mail addresses only, copy the phone else the e-mail', () => {
    expect(telHref('+7 (999) 000-11-22')).toBe('tel:+7(999)000-11-22');
    expect(telHref('позвоните мне')).toBe('');
    expect(mailHref('a.b@example.org')).toBe('mailto:a.b@example.org');
    expect(mailHref('a@example.org?cc=b@evil.example')).toBe('');
    expect(contactCopyTarget(contactOf({ phones: ['+1 555'], emails: ['a@b.c'] }))).toEqual({
      text: '+1 555',
      label: 'Телефон',
    });
    expect(contactCopyTarget(contactOf({ emails: ['a@b.c'] }))).toEqual({ text: 'a@b.c', label: 'Email' });
    expect(contactCopyTarget(contactOf({}))).toBeNull();
  });
});

describe('locations', () => {
  test.each([
    [{ latitude: 55.751244, longitude: 37.618423 }, '55.751244, 37.618423'],
    [{ latitude: 55.75, longitude: '37.6' }, '55.75, 37.6'],
    [{ latitude: 55, longitude: -0.0000001 }, '55, 0'],
    [{ latitude: 59.9386300001, longitude: 30.3141 }, '59.93863, 30.3141'],
  ])('coordinates of %j', (payload, text) => expect(coordinatesText(locationOf(payload)!)).toBe(text));

  test.each([
    [{ latitude: 'x', longitude: 1 }],
    [{ latitude: 91, longitude: 1 }],
    [{ longitude: 1 }],
    [{ latitude: Infinity, longitude: 1 }],
  ])('no card for %j', (payload) => expect(locationOf(payload)).toBeNull());

  test('title, accuracy and the map link', () => {
    const location = locationOf({ latitude: 55.751244, longitude: 37.6, address: 'Красная пл., 1', accuracy: 12.6 })!;
    expect(locationTitle(location)).toBe('Красная пл., 1');
    expect(locationTitle(locationOf({ latitude: 1, longitude: 2 })!)).toBe('Геопозиция');
    expect(accuracyText(location)).toBe('Точность: ≈13 м');
    const url = new URL(mapUrl(location));
    expect([url.protocol, url.searchParams.get('q')]).toEqual(['https:', '55.751244,37.6']);
  });
});

test('page snapshots: the title, else host and path; linked for http and https only', () => {
  expect(pageSnapshotView({ url: 'https://shop.example.org/cart?x=1', title: '' })).toEqual({
    title: 'shop.example.org/cart',
    href: 'https://shop.example.org/cart?x=1',
  });
  expect(pageSnapshotView({ url: 'javascript:alert(1)', title: 'Корзина' })).toEqual({ title: 'Корзина', href: '' });
});

test('a separate contact record is an entity unless one is listed; other kinds are not cards', () => {
  const message = normalizeMessage({
    id: 1,
    contact: { phone: '+1' },
    location: { latitude: 1, longitude: 2 },
    entities: [
      { kind: 'location', payload: { latitude: 3, longitude: 4 } },
      { kind: 'link', payload: { url: 'https://x.example' } },
    ],
  });
  expect(cardEntitiesOf(message).map((entity) => [entity.kind, entity.payload])).toEqual([
    ['location', { latitude: 3, longitude: 4 }],
    ['contact', { phone: '+1' }],
  ]);
  expect(cardEntitiesOf({ contact: { phone: '+2' }, entities: [] })).toEqual([
    { kind: 'contact', payload: { phone: '+2' } },
  ]);
});
