import { afterEach, describe, expect, it } from 'vitest';
import type { DezavuIpc, HostEvent } from './ipc';
import { connect } from './websocket';
import { check } from './updater';
import { attachDragRegion, getCurrentWindow } from './window';

type Handler = (event: HostEvent) => void;

type Payload = Record<string, string>;

function fakeIpc(answer: (name: string, payload: Payload, emit: (event: string, payload: unknown) => void) => unknown) {
  const listeners = new Map<string, Map<number, Handler>>();
  let next = 1;
  const emit = (event: string, payload: unknown) => {
    for (const [id, handler] of listeners.get(event) ?? []) handler({ event, payload, id });
  };
  const calls: Array<[string, unknown]> = [];
  const ipc: DezavuIpc = {
    windowLabel: 'main',
    invoke: async (name, payload) => {
      calls.push([name, payload]);
      const value = answer(name, payload as Payload, emit);
      if (value instanceof Error) throw value.message;
      return value;
    },
    listen: (event, handler) => {
      const id = next++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event)!.set(id, handler);
      return id;
    },
    unlisten: (event, id) => listeners.get(event)?.delete(id),
  };
  window.__DEZAVU_IPC__ = ipc;
  return { calls, listeners };
}

afterEach(() => {
  delete window.__DEZAVU_IPC__;
});

describe('host page modules', () => {
  it('WebSocket: frames that arrive with the connect answer reach the first listener', async () => {
    fakeIpc((name, payload, emit) => {
      if (name === 'plugin:websocket|connect') {
        emit(payload.event, { type: 'Text', data: 'early' });
        return 7;
      }
      return null;
    });
    const socket = await connect('wss://chat.example/ws', { headers: [['X-QZ-Session', 's']] });
    const seen: unknown[] = [];
    socket.addListener((m) => seen.push(m));
    expect(seen).toEqual([{ type: 'Text', data: 'early' }]);
  });

  it('WebSocket: a refused connect rejects with the host text and leaves no listener', async () => {
    const { listeners } = fakeIpc((name) =>
      name === 'plugin:websocket|connect' ? new Error('handshake refused') : null,
    );
    await expect(connect('wss://x/ws')).rejects.toBe('handshake refused');
    expect([...listeners.values()].every((m) => m.size === 0)).toBe(true);
  });

  it('updater: progress notices reach the handler and the channel is released', async () => {
    const { listeners } = fakeIpc((name, payload, emit) => {
      if (name === 'plugin:updater|check')
        return { rid: 3, currentVersion: '0.1.69', version: '0.2.0', date: null, body: 'notes', rawJson: {} };
      if (name === 'plugin:updater|download_and_install') {
        emit(payload.onEvent, { event: 'Started', data: { contentLength: 10 } });
        emit(payload.onEvent, { event: 'Finished' });
      }
      return null;
    });
    const update = await check();
    expect(update?.version).toBe('0.2.0');
    const events: unknown[] = [];
    await update!.downloadAndInstall((e) => events.push(e));
    expect(events).toEqual([{ event: 'Started', data: { contentLength: 10 } }, { event: 'Finished' }]);
    expect([...listeners.values()].every((m) => m.size === 0)).toBe(true);
  });

  it('drag region: a press starts a move, a double click toggles, buttons are left alone', () => {
    const { calls } = fakeIpc(() => null);
    const region = document.createElement('div');
    const button = document.createElement('button');
    region.appendChild(button);
    attachDragRegion(region, getCurrentWindow());
    region.dispatchEvent(new MouseEvent('mousedown', { button: 0, detail: 1, bubbles: true }));
    region.dispatchEvent(new MouseEvent('mousedown', { button: 0, detail: 2, bubbles: true }));
    region.dispatchEvent(new MouseEvent('mousedown', { button: 2, detail: 1, bubbles: true }));
    button.dispatchEvent(new MouseEvent('mousedown', { button: 0, detail: 1, bubbles: true }));
    expect(calls.map(([name]) => name)).toEqual([
      'plugin:window|start_dragging',
      'plugin:window|internal_toggle_maximize',
    ]);
  });
});
