import { describe, expect, it } from 'vitest';
import {
  barVisible,
  optionOf,
  participantOf,
  refreshEndpoints,
  selectEndpoint,
  sortOptions,
  type EndpointOption,
  type EndpointPost,
} from './endpoints';

const raw = (extra: Record<string, unknown> = {}) => ({
  channel_account_uuid: 'acc-1',
  channel: 'telegram',
  provider: 'tg-bot',
  kind: 'telegram_user',
  account: '@anna',
  ...extra,
});
const option = (extra: Record<string, unknown> = {}) => optionOf(raw(extra)) as EndpointOption;
const participant = { person_id: 21, identity_id: 321 };

/** A fake backend: answers per method, throws what it is given. */
function backend(answers: Record<string, unknown>) {
  const calls: { method: string; body: Record<string, unknown> }[] = [];
  const post: EndpointPost = async (method, body) => {
    calls.push({ method, body });
    const answer = answers[method];
    if (answer instanceof Error) throw answer;
    if (answer === undefined) throw new Error(`unexpected ${method}`);
    return answer as Record<string, unknown>;
  };
  return { post, calls };
}

describe('options', () => {
  it.each([
    ['selection key', { selection_key: ' sel ', transport_route_key: 'trk' }, 'sel'],
    ['route key', { transport_route_key: 'trk' }, 'trk'],
    ['route id', { route_id: 7 }, 'route:7'],
    ['legacy', {}, 'legacy:acc-1|telegram_user|@anna'],
  ])('take their key from the %s', (_name, extra, key) => {
    expect(option(extra).key).toBe(key);
  });

  it('drop entries without a required text and sort default, verified, then by name', () => {
    expect(optionOf(raw({ account: '' }))).toBeNull();
    const sorted = sortOptions([
      option({ channel: 'b', selection_key: '1' }),
      option({ channel: 'a', selection_key: '2', is_verified: 1 }),
      option({ channel: 'c', selection_key: '3', is_default: true }),
      option({ channel: 'A', selection_key: '4' }),
    ]);
    expect(sorted.map((entry) => entry.key)).toEqual(['3', '2', '4', '1']);
  });

  it('hide the bar when the web widget is all there is', () => {
    const web = option({ channel: 'web', selection_key: 'w' });
    expect(barVisible([web], null)).toBe(false);
    expect(barVisible([option()], null)).toBe(true);
    expect(barVisible([web, option()], web)).toBe(false);
    expect(barVisible([], null)).toBe(false);
  });

  it('read the customer as the participant', () => {
    expect(
      participantOf({
        participants_all: [
          { role: 'bot', person_id: 1 },
          { role: 'customer', person_id: 21, identityId: 321 },
        ],
      }),
    ).toEqual(participant);
  });
});

describe('refresh', () => {
  it('marks the default the answer names by route key', async () => {
    const { post, calls } = backend({
      endpointsList: {
        success: true,
        data: {
          endpoints: [raw({ transport_route_key: 'r1' }), raw({ transport_route_key: 'r2', account: '@b' })],
          default_transport_route_key: 'r2',
        },
      },
    });
    const result = await refreshEndpoints(post, 'S1', participant);
    expect(result.options?.find((entry) => entry.is_default)?.key).toBe('r2');
    expect(calls[0].body).toEqual({ session_id: 'S1', person_id: 21, participant_identity_id: 321, identity_id: 321 });
  });

  it('names what is missing', async () => {
    const { post } = backend({});
    expect((await refreshEndpoints(post, '', participant)).error).toMatch(/session_id/);
    expect((await refreshEndpoints(post, 'S1', { person_id: null, identity_id: 1 })).error).toMatch(/person_id/);
  });
});

describe('selecting', () => {
  it('verifies an unverified endpoint and opens the session of its route', async () => {
    const { post, calls } = backend({
      'endpoint/precheck': { success: true, can_send: true, endpoint_id: 55, route_id: 9, transport_route_key: 'rk' },
      'session/resolveByRoute': { success: true, session_id: 'S2' },
    });
    const result = await selectEndpoint(post, { sessionId: 'S1', participant, option: option({ title: 'Анна TG' }) });
    expect(result).toMatchObject({
      kind: 'opened',
      sessionId: 'S2',
      selectedKey: 'rk',
      message: 'Открыта переписка через Анна TG',
    });
    expect(calls.map((call) => call.method)).toEqual(['endpoint/precheck', 'session/resolveByRoute']);
    expect(calls[1].body).toMatchObject({
      endpoint_id: 55,
      route_id: 9,
      participant_identity_id: 321,
      identity_id: 321,
    });
  });

  it('shows the refusal reason of a precheck', async () => {
    const { post } = backend({ 'endpoint/precheck': { success: true, can_send: false, reason: 'блокировка' } });
    expect(await selectEndpoint(post, { sessionId: 'S1', participant, option: option() })).toEqual({
      kind: 'error',
      message: 'Нельзя отправлять: блокировка',
    });
  });

  it('falls back to the older call on a backend without the route call, and says so only when it worked', async () => {
    const notFound = Object.assign(new Error('method not found'), { err_code: '10404' });
    const verified = option({ is_verified: true, endpoint_id: 5 });
    const ok = backend({ 'session/resolveByRoute': notFound, 'endpoint/set': { success: true } });
    expect(await selectEndpoint(ok.post, { sessionId: 'S1', participant, option: verified })).toMatchObject({
      kind: 'fallback',
      message: 'Канал доставки выбран',
    });
    const refused = backend({
      'session/resolveByRoute': notFound,
      'endpoint/set': Object.assign(new Error('404'), {
        response: { status: 404, data: { err: 'Нет такого метода' } },
      }),
    });
    expect(await selectEndpoint(refused.post, { sessionId: 'S1', participant, option: verified })).toEqual({
      kind: 'error',
      message: 'Нет такого метода',
    });
  });

  it('reports other failures of the route call', async () => {
    const { post, calls } = backend({ 'session/resolveByRoute': new Error('Ошибка сети') });
    const verified = option({ is_verified: true, endpoint_id: 5 });
    expect(await selectEndpoint(post, { sessionId: 'S1', participant, option: verified })).toEqual({
      kind: 'error',
      message: 'Ошибка сети',
    });
    expect(calls).toHaveLength(1);
  });
});
