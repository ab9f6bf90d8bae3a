import { afterEach, describe, expect, it, vi } from 'vitest';
import { openSafeLink, setExternalOpener } from '../../lib/safeLink';
import type { DezavuIpc, HostEvent } from './ipc';
import { installHostOpener, OPENER_LOG } from './opener';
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

  it('opener: a safe link goes to the host opener, and a host refusal is logged', async () => {
    const { calls } = fakeIpc((_name, payload) => (payload.url === 'tel:+100' ? new Error('no handler') : null));
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const open = vi.spyOn(window, 'open');
    installHostOpener();
    try {
      expect(openSafeLink('https://example.org/x')).toBe('opened');
      expect(openSafeLink('tel:+100')).toBe('opened');
      expect(openSafeLink('javascript:alert(1)')).toBe('invalid');
      await vi.waitFor(() => expect(logged).toHaveBeenCalledWith(OPENER_LOG, 'no handler'));
      expect(calls).toEqual([
        ['plugin:opener|open_url', { url: 'https://example.org/x' }],
        ['plugin:opener|open_url', { url: 'tel:+100' }],
      ]);
      expect(open).not.toHaveBeenCalled();
    } finally {
      setExternalOpener(null);
      vi.restoreAllMocks();
    }
  });
});
