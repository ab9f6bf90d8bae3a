import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DezavuIpc, HostEvent } from './ipc';
import { installNotificationBridge, NOTIFICATION_CLICK_EVENT } from './notification';

type Handler = (event: HostEvent) => void;
type Target = Window & { Notification: typeof Notification };

function fakeHost() {
  const handlers = new Map<number, [string, Handler]>();
  const calls: Array<[string, unknown]> = [];
  let next = 1;
  const ipc: DezavuIpc = {
    windowLabel: 'main',
    invoke: async (name, payload) => {
      calls.push([name, payload]);
      return null;
    },
    listen: (event, handler) => {
      handlers.set(next, [event, handler]);
      return next++;
    },
    unlisten: (_event, id) => handlers.delete(id),
  };
  window.__DEZAVU_IPC__ = ipc;
  const emit = (event: string, payload: unknown) => {
    for (const [id, [name, handler]] of handlers) if (name === event) handler({ event, payload, id });
  };
  return { calls, emit, handlers };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  delete window.__DEZAVU_IPC__;
  vi.restoreAllMocks();
});

describe('the host Notification interface', () => {
  it('shows through the host, hears its own click once, and leaves the desktop on close', async () => {
    const host = fakeHost();
    const target = {} as Target;
    installNotificationBridge(target);
    const first = new target.Notification('Чат', { body: 'Иван: Привет', tag: 't1' });
    const second = new target.Notification('Чат', { body: 'Ещё', tag: 't2' });
    const clicks: string[] = [];
    first.onclick = () => clicks.push('t1');
    second.onclick = () => {
      clicks.push('t2');
      second.close();
    };
    await tick();
    expect(host.calls).toEqual([
      ['plugin:notification|notify', { options: { title: 'Чат', body: 'Иван: Привет', tag: 't1' } }],
      ['plugin:notification|notify', { options: { title: 'Чат', body: 'Ещё', tag: 't2' } }],
    ]);
    expect([...host.handlers.values()].map(([event]) => event)).toEqual([NOTIFICATION_CLICK_EVENT]);

    // A click handler that closes its notification withdraws it; a closed one hears no more clicks.
    host.emit(NOTIFICATION_CLICK_EVENT, { tag: 't2' });
    host.emit(NOTIFICATION_CLICK_EVENT, { tag: 't2' });
    host.emit(NOTIFICATION_CLICK_EVENT, { tag: 'unknown' });
    host.emit(NOTIFICATION_CLICK_EVENT, { tag: 7 });
    expect(clicks).toEqual(['t2']);
    await tick();
    expect(host.calls.slice(2)).toEqual([['plugin:notification|remove_active', { notifications: [{ tag: 't2' }] }]]);

    first.close();
    first.close();
    host.emit(NOTIFICATION_CLICK_EVENT, { tag: 't1' });
    await tick();
    expect(clicks).toEqual(['t2']);
    expect(host.calls.slice(3)).toEqual([['plugin:notification|remove_active', { notifications: [{ tag: 't1' }] }]]);
  });

  it('a later notification with the same tag takes the click; closing the replaced one withdraws nothing', async () => {
    const host = fakeHost();
    const target = {} as Target;
    installNotificationBridge(target);
    const old = new target.Notification('Чат', { tag: 't' });
    const replacing = new target.Notification('Чат', { tag: 't' });
    const clicks: string[] = [];
    old.onclick = () => clicks.push('old');
    replacing.onclick = () => clicks.push('new');
    old.close();
    host.emit(NOTIFICATION_CLICK_EVENT, { tag: 't' });
    await tick();
    expect(clicks).toEqual(['new']);
    expect(host.calls.map(([name]) => name)).toEqual(['plugin:notification|notify', 'plugin:notification|notify']);
  });
});
