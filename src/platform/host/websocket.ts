// WebSocket connections opened inside the host, so they can carry request headers.
import { Emitter } from '../../lib/emitter';
import { invoke } from './core';
import { listen, type UnlistenFn } from './event';

export type WebSocketMessage =
  | { type: 'Text'; data: string }
  | { type: 'Binary'; data: number[] }
  | { type: 'Close'; data: { code: number; reason: string } | null };

export interface ConnectionConfig {
  headers?: Array<[string, string]> | Record<string, string>;
}

let nextChannel = 1;

export class HostWebSocket {
  private readonly messages = new Emitter<{ message: [message: WebSocketMessage] }>();

  private constructor(
    readonly id: number,
    private readonly unlisten: UnlistenFn,
  ) {}

  static async connect(url: string, config?: ConnectionConfig): Promise<HostWebSocket> {
    const event = `dezavu://websocket/${Date.now().toString(36)}-${nextChannel++}`;
    let socket: HostWebSocket | null = null;
    const early: WebSocketMessage[] = [];
    const unlisten = await listen<WebSocketMessage>(event, ({ payload }) => {
      if (socket) socket.dispatch(payload);
      else early.push(payload);
    });
    try {
      const id = await invoke<number>('plugin:websocket|connect', { url, headers: config?.headers ?? [], event });
      socket = new HostWebSocket(id, unlisten);
      // Frames that arrived with the answer are kept until the first listener is added.
      socket.pending = early;
      return socket;
    } catch (error) {
      unlisten();
      throw error;
    }
  }

  private pending: WebSocketMessage[] = [];

  private dispatch(message: WebSocketMessage): void {
    if (this.messages.count('message') === 0) {
      this.pending.push(message);
      return;
    }
    this.messages.emit('message', message);
    if (message.type === 'Close') this.unlisten();
  }

  /** Receives each message; answers the function that removes the callback. */
  addListener(callback: (message: WebSocketMessage) => void): () => void {
    const off = this.messages.on('message', callback);
    const queued = this.pending.splice(0);
    for (const message of queued) this.dispatch(message);
    return off;
  }

  async send(message: string | WebSocketMessage): Promise<void> {
    const body = typeof message === 'string' ? { type: 'Text', data: message } : message;
    await invoke('plugin:websocket|send', { id: this.id, message: body });
  }

  /** Normal closure (1000); failures are ignored. */
  async disconnect(): Promise<void> {
    await this.send({ type: 'Close', data: { code: 1000, reason: '' } }).catch(() => {});
  }
}

export const connect = (...args: Parameters<typeof HostWebSocket.connect>) => HostWebSocket.connect(...args);
