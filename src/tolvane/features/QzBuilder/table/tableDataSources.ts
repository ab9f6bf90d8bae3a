// The table library's own data sources: a local list, a plain HTTP source and a socket source.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import type { TableDataSource, TablePage, TableQuery } from './tableTypes';

function compare(a: unknown, b: unknown, desc: boolean): number {
  const missingA = a === null || a === undefined;
  const missingB = b === null || b === undefined;
  if (missingA || missingB) {
    if (missingA && missingB) return 0;
    return (missingA ? -1 : 1) * (desc ? -1 : 1);
  }
  if (a === b) return 0;
  const less = (a as number) < (b as number);
  return (less ? -1 : 1) * (desc ? -1 : 1);
}

export class LocalDataSource implements TableDataSource {
  readonly mode = 'local' as const;
  constructor(private data: AnyRecord[] = []) {}

  setData(data: AnyRecord[]): void {
    this.data = data;
  }

  async load(query: TableQuery): Promise<TablePage> {
    const sorted = [...this.data];
    if (query.sortBy.length) {
      sorted.sort((a, b) => {
        for (const entry of query.sortBy) {
          const result = compare(a[entry.id], b[entry.id], entry.desc === true);
          if (result !== 0) return result;
        }
        return 0;
      });
    }
    const start = query.pageIndex * query.pageSize;
    return { rows: sorted.slice(start, start + query.pageSize), total: sorted.length };
  }
}

export type ResponseMapper = (body: unknown) => TablePage;

export function defaultResponseMapper(body: unknown, failure: string): TablePage {
  if (Array.isArray(body)) return { rows: body as AnyRecord[], total: body.length };
  if (isPlainObject(body) && Array.isArray(body.rows)) {
    const total = typeof body.total === 'number' ? body.total : body.rows.length;
    return { rows: body.rows as AnyRecord[], total };
  }
  if (isPlainObject(body) && Array.isArray(body.data)) {
    const total =
      typeof body.total === 'number' ? body.total : typeof body.count === 'number' ? body.count : body.data.length;
    return { rows: body.data as AnyRecord[], total };
  }
  throw new Error(failure);
}

export interface ApiDataSourceConfig {
  url: string;
  method?: string;
  requestMapper?: (query: TableQuery) => { url?: string } & RequestInit;
  responseMapper?: ResponseMapper;
  [key: string]: unknown;
}

export class ApiDataSource implements TableDataSource {
  readonly mode = 'api' as const;
  constructor(private readonly config: ApiDataSourceConfig) {}

  async load(query: TableQuery): Promise<TablePage> {
    const { url, method = 'GET', requestMapper, responseMapper, ...rest } = this.config;
    let address = url;
    let init: RequestInit = { ...(rest as RequestInit), method };
    if (requestMapper) {
      const mapped = requestMapper(query);
      address = mapped.url ?? url;
      init = { ...init, ...mapped };
    } else if (method.toUpperCase() === 'GET') {
      const params = new URLSearchParams({ page: String(query.pageIndex + 1), pageSize: String(query.pageSize) });
      const sort = query.sortBy[0];
      if (sort) {
        params.set('orderBy', sort.id);
        params.set('sortOrder', sort.desc ? 'desc' : 'asc');
      }
      if (Object.keys(query.filters).length) params.set('filters', JSON.stringify(query.filters));
      if (Object.keys(query.extra).length) params.set('extra', JSON.stringify(query.extra));
      address = `${url}${url.includes('?') ? '&' : '?'}${params.toString()}`;
    } else {
      init = { ...init, body: JSON.stringify(query), headers: { 'Content-Type': 'application/json' } };
    }
    const response = await fetch(address, init);
    if (!response.ok) throw new Error(`ApiDataSource: HTTP error ${response.status} ${response.statusText}`);
    const body: unknown = await response.json();
    return responseMapper
      ? responseMapper(body)
      : defaultResponseMapper(body, 'ApiDataSource: unexpected response format');
  }
}

export interface SocketClient {
  subscribe: (event: string, listener: (message: unknown) => void) => () => void;
  send: (event: string, payload: unknown) => void;
}

export interface SocketDataSourceConfig {
  client: SocketClient;
  requestEvent: string;
  responseEvent: string;
  requestMapper?: (query: TableQuery) => unknown;
  responseMapper?: ResponseMapper;
}

export class SocketDataSource implements TableDataSource {
  readonly mode = 'socket' as const;
  private disposed = false;
  constructor(private readonly config: SocketDataSourceConfig) {}

  load(query: TableQuery): Promise<TablePage> {
    if (this.disposed) return Promise.reject(new Error('SocketDataSource: attempted to load after dispose'));
    const { client, requestEvent, responseEvent, requestMapper, responseMapper } = this.config;
    return new Promise((resolve, reject) => {
      const unsubscribe = client.subscribe(responseEvent, (message) => {
        unsubscribe();
        try {
          resolve(
            responseMapper
              ? responseMapper(message)
              : defaultResponseMapper(message, 'SocketDataSource: unexpected message format'),
          );
        } catch (error) {
          reject(error instanceof Error ? error : new Error(String(error)));
        }
      });
      try {
        client.send(requestEvent, requestMapper ? requestMapper(query) : query);
      } catch (error) {
        unsubscribe();
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    });
  }

  dispose(): void {
    this.disposed = true;
  }
}

export type DataSourceConfig =
  | ({ mode: 'local' } & { data?: AnyRecord[] })
  | ({ mode: 'api' } & ApiDataSourceConfig)
  | ({ mode: 'socket' } & SocketDataSourceConfig)
  | { mode: string; [key: string]: unknown };

export function createDataSource(config: DataSourceConfig): TableDataSource {
  switch (config.mode) {
    case 'local':
      return new LocalDataSource((config as { data?: AnyRecord[] }).data ?? []);
    case 'api':
      return new ApiDataSource(config as unknown as ApiDataSourceConfig);
    case 'socket':
      return new SocketDataSource(config as unknown as SocketDataSourceConfig);
    default:
      throw new Error(`Unsupported data source mode: ${config.mode}`);
  }
}
