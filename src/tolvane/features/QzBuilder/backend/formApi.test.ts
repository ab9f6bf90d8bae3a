import { beforeEach, describe, expect, it, vi } from 'vitest';

const get = vi.fn();
vi.mock('../../../../api/clients', () => ({ apiFiles: { get, post: vi.fn() } }));

const { clearSchemaCache, loadFormSchema, queryString, readJsonAnswer } = await import('./formApi');

const DOC = { version: 2, id: 'deal', root: { id: 'root', type: 'root' } };
const answer = (body: unknown, status = 200) => ({
  data: typeof body === 'string' ? body : JSON.stringify(body),
  status,
});

describe('JSON answers', () => {
  it.each([
    ['not json', { ok: false, error: 'Invalid JSON response', json: { raw: 'not json' } }],
    ['{"data":1}', { ok: false, error: "Invalid API response: missing boolean field 'success'" }],
    ['{"success":false,"err":" ","error":"Нет доступа"}', { ok: false, error: 'Нет доступа' }],
    ['{"success":false}', { ok: false, error: 'Unknown API error' }],
    ['{"success":true,"data":{"id":3}}', { ok: true, data: { id: 3 } }],
  ])('%s', (text, expected) => {
    expect(readJsonAnswer({ text, status: 200 })).toMatchObject(expected);
  });

  it('builds a query without blank values', () => {
    expect(queryString({ id: 5, a: null, b: undefined, c: '  ', d: ' x y ' })).toBe('?id=5&d=x%20y');
    expect(queryString({ a: '' })).toBe('');
  });
});

describe('form documents', () => {
  beforeEach(() => {
    get.mockReset();
    clearSchemaCache();
  });

  it('two loads of one module share the cached document; without the cache each asks', async () => {
    get.mockResolvedValue(answer({ success: true, data: DOC }));
    expect((await loadFormSchema({ module: ' deal ' })).ok).toBe(true);
    expect(await loadFormSchema({ module: 'deal' })).toMatchObject({ ok: true, cached: true, status: 0 });
    expect(get).toHaveBeenCalledTimes(1);
    expect(get.mock.calls[0][0]).toContain('/api/QzBuilderForm/get?module=deal');
    await loadFormSchema({ module: 'deal', useCache: false });
    expect(get).toHaveBeenCalledTimes(2);
  });

  it.each([
    [DOC, 200, { ok: true }],
    [{ success: true, data: { id: 'x' } }, 200, { ok: false, error: 'Invalid schema payload in API response' }],
    [{ success: false, message: 'Нет формы' }, 200, { ok: false, error: 'Нет формы' }],
    [{ success: false }, 200, { ok: false, error: 'Schema API error' }],
    [{ other: 1 }, 200, { ok: false, error: 'Invalid schema response' }],
    [{ other: 1 }, 503, { ok: false, error: 'HTTP 503' }],
    ['<html>', 500, { ok: false, error: 'Invalid JSON response' }],
  ])('the answer %j (%i)', async (body, status, expected) => {
    get.mockResolvedValue(answer(body, status));
    expect(await loadFormSchema({ module: 'deal', useCache: false })).toMatchObject(expected);
  });

  it('a blank module asks nothing', async () => {
    expect(await loadFormSchema({ module: '  ' })).toEqual({ ok: false, error: 'Module is required' });
    expect(get).not.toHaveBeenCalled();
  });
});
