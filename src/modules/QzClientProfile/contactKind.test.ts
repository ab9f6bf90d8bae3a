import { expect, it } from 'vitest';
import { contactKindLabel, detectContactKind } from './contactKind';

it.each([
  ['@ivan_petrov12', 'telegram', 0.92, '@ivan_petrov12'],
  ['ivan_petrov12', 'telegram', 0.78, 'ivan_petrov12'],
  ['name@localhost', 'email', 0.65, 'name@localhost'],
  ['anna@example.ru', 'email', 0.99, 'anna@example.ru'],
  ['+7 (912) 345-67-89', 'phone', 0.9, '+79123456789'],
  ['позвоните мне 8 912 345 67 89 вечером', 'phone', 0.55, '89123456789'],
  ['https://t.me/ivan', 'telegram', 0.95, 'https://t.me/ivan'],
  ['wa.me/79123456789', 'whatsapp', 0.93, 'wa.me/79123456789'],
  ['shop.example/catalog/', 'url', 0.86, 'shop.example/catalog'],
  ['user#1234', 'discord', 0.9, 'user#1234'],
  ['что-то', 'other', 0.2, 'что-то'],
  ['   ', 'other', 0, ''],
])('%s is %s (%d)', (value, kind, confidence, normalizedValue) => {
  const guess = detectContactKind(value);
  expect([guess.kind, guess.confidence, guess.normalizedValue]).toEqual([kind, confidence, normalizedValue]);
});

it('keeps every matching rule as a candidate, most confident first', () => {
  expect(detectContactKind('example.com').candidates.map((item) => item.kind)).toEqual(['url']);
  expect(detectContactKind('@ivan_petrov12').candidates).toEqual([
    { kind: 'telegram', confidence: 0.92 },
    { kind: 'email', confidence: 0.65 },
  ]);
});

it.each([
  ['username', 'Никнейм'],
  [' PHONE ', 'Телефон'],
  ['', 'Тип не определён'],
  ['fax', 'fax'],
])('label of %s', (kind, label) => {
  expect(contactKindLabel(kind)).toBe(label);
});
