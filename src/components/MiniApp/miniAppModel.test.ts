import { describe, expect, it } from 'vitest';
import { acceptedLaunchUrl, miniAppFrameUrl, parseFrameMessage, unwrapMiniAppLaunchResponse } from './miniAppModel';

const OWN = ['dezavu://dezavu.localhost', 'https://chat.example.ru'];

describe('launch addresses', () => {
  it.each([
    ['https://shop.example.com/app', true],
    ['http://127.0.0.3:8080/app', true],
    ['http://shop.example.com/app', false],
    ['https://chat.example.ru/miniapp', false],
    ['javascript:alert(1)', false],
    ['not a url', false],
    ['https://user:pw@shop.example.com/', false],
  ])('%s accepted: %s', (url, ok) => expect(acceptedLaunchUrl(url, OWN) !== null).toBe(ok));

  it('marks the frame address and unwraps both answer forms alike', () => {
    const frame = miniAppFrameUrl(new URL('https://m.example.com/a?x=1'), 'u-1', 'k-1');
    expect(new URL(frame).searchParams.toString()).toBe(
      'x=1&qz_miniapp_session=u-1&qz_miniapp_launch=k-1&qz_miniapp_surface=web_dezavu&qz_miniapp_bridge=1',
    );
    const data = { session_uuid: 'u', launch_url: 'https://m.example.com' };
    expect(unwrapMiniAppLaunchResponse({ success: true, data })).toEqual(data);
    expect(unwrapMiniAppLaunchResponse(data)).toEqual(data);
  });
});

describe('frame messages', () => {
  it.each([
    [{ type: 'WebApp.Ready' }, { kind: 'ready' }],
    [{ event: 'miniapp.close' }, { kind: 'close', reason: 'frame_closed' }],
    [
      { type: 'qz-miniapp:close', close_reason: 'done' },
      { kind: 'close', reason: 'done' },
    ],
    [
      { type: 'qz-miniapp:send-data', data: 'x' },
      { kind: 'event', eventType: 'data', eventCode: 'miniapp.data', payload: { value: 'x' }, closeAfter: true },
    ],
    [
      { type: 'webapp.event', event_type: 'main_button', close_after: false },
      {
        kind: 'event',
        eventType: 'main_button',
        eventCode: 'miniapp.main_button.clicked',
        payload: {},
        closeAfter: false,
      },
    ],
    [
      { eventType: 'Odd Type!' },
      { kind: 'event', eventType: 'Odd Type!', eventCode: 'miniapp.odd_type_', payload: {}, closeAfter: false },
    ],
    [{ type: 'something.else' }, null],
    ['qz-miniapp:ready', null],
  ])('%j', (data, expected) => expect(parseFrameMessage(data)).toEqual(expected));
});
