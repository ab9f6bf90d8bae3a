// Types of the fake backend for the TypeScript tests that drive it.
export const AUTH_PREFIX: string;
export interface FakeBackend {
  origin: string;
  port: number;
  close(): Promise<void>;
}
export interface RecordedCall {
  method: string;
  path: string;
  query: string;
  headers: Record<string, string | null>;
  body: string;
  /** Size of an upload body (octet-stream or multipart), recorded instead of its text. */
  bytes?: number;
  fields?: Record<string, unknown>;
  carriers?: Array<{ in: 'query' | 'body' | 'header'; name: string; value: string }>;
  chatMethod?: string;
}
export function startFakeBackend(options?: { host?: string; port?: number }): Promise<FakeBackend>;
export function controlClient(origin: string): {
  calls(): Promise<RecordedCall[]>;
  exports(): Promise<{
    jobs: Array<Record<string, unknown> & { job_uuid: string; status: string; fields: Record<string, unknown> }>;
    cancels: Array<{ job_uuid: string; status: string }>;
  }>;
  reset(): Promise<unknown>;
  override(rule: Record<string, unknown>): Promise<unknown>;
  hold(path: string): Promise<unknown>;
  release(path: string): Promise<{ released: number }>;
  setState(patch: Record<string, unknown>): Promise<unknown>;
  push(
    frame: unknown,
    socket?: number,
    options?: { deliver?: boolean; record?: boolean; binary?: number },
  ): Promise<{ sent: number; realtime_event_id?: number }>;
  flood(
    frames: unknown[],
    options?: { spreadMs?: number; socket?: number; record?: boolean },
  ): Promise<{ frames: number; sent: number; ms: number }>;
  drop(socket?: number, code?: number): Promise<{ dropped: number }>;
};
