import { optionOf, participantOf, precheckVerifiedOf, routeKeyOf } from './endpoint';

const base = { channel_account_uuid: 'u', channel: 'telegram', provider: 'bot', kind: 'chat', account: '1' };

describe('delivery endpoints', () => {
  it.each<[string, Record<string, unknown>, Partial<NonNullable<ReturnType<typeof optionOf>>>]>([
    ['the selection key first', { ...base, selection_key: 's', transport_route_key: 't', route_id: 3 }, { key: 's' }],
    ['then the route key', { ...base, transport_route_key: 't', route_id: 3 }, { key: 't', selection_key: 't' }],
    ['then the route id', { ...base, route_id: '3' }, { key: 'route:3', route_id: 3 }],
    ['else the account', { ...base, route_id: 0 }, { key: 'legacy:u|chat|1', route_id: null }],
    [
      'connector_active before connector_is_active',
      { ...base, connector_active: 0, connector_is_active: 1 },
      { connector_active: false },
    ],
    ['then connector_is_active', { ...base, connector_is_active: 'yes' }, { connector_active: true }],
  ])('option: %s', (_name, entry, expected) => {
    expect(optionOf(entry)).toMatchObject(expected);
  });

  it.each<[string, Record<string, unknown>, ReturnType<typeof participantOf>]>([
    [
      'the customer, identityId first',
      {
        participants_all: [
          { role: 'bot', person_id: 1 },
          { role: 'customer', person_id: 2, identityId: 3, identity_id: 4 },
        ],
      },
      { person_id: 2, identity_id: 3 },
    ],
    [
      'the session list',
      { session: { participants: [{ role: 'user', person_id: '5', identity_id: 6 }] } },
      { person_id: 5, identity_id: 6 },
    ],
    ['nobody', {}, { person_id: null, identity_id: null }],
  ])('participant: %s', (_name, chat, expected) => {
    expect(participantOf(chat)).toEqual(expected);
  });

  it.each<[Record<string, unknown>, string]>([
    [{ transport_route_key: 't', selection_key: 's' }, 't'],
    [{ transport_route_key: ' ', selection_key: 's' }, 's'],
  ])('route key of %j', (answer, expected) => {
    expect(routeKeyOf(answer)).toBe(expected);
  });
});

describe('endpoint precheck', () => {
  it.each<[string, Record<string, unknown>, unknown]>([
    [
      'the answer first',
      {
        endpoint_id: '5',
        endpoint_key: ' k ',
        route_id: '3',
        channel_account_uuid: 'a',
        transport_route_key: 't',
        selection_key: 's',
      },
      { endpoint_id: 5, endpoint_key: 'k', route_id: 3, channel_account_uuid: 'a', route_key: 't' },
    ],
    [
      'then the account asked about, the selection key',
      { endpoint_id: 0, route_id: 0, channel_account_uuid: ' ', selection_key: 's' },
      { endpoint_id: 0, endpoint_key: '', route_id: null, channel_account_uuid: 'asked', route_key: 's' },
    ],
    ['no endpoint id', { endpoint_key: 'k' }, null],
    ['a null endpoint id', { endpoint_id: null }, null],
    ['a blank endpoint id', { endpoint_id: '' }, null],
    ['an endpoint id that is no number', { endpoint_id: 'x' }, null],
  ])('%s', (_name, answer, expected) => {
    expect(precheckVerifiedOf(answer, 'asked')).toEqual(expected);
  });
});
