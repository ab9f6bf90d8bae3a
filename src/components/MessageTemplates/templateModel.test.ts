import { describe, expect, it, vi } from 'vitest';

const storage = new Map<string, string>();
vi.mock('../../api/runtimeAccess', () => ({
  readProfileStorage: (key: string) => storage.get(key) ?? null,
  writeProfileStorage: (key: string, value: string) => void storage.set(key, value),
}));

const model = await import('./templateModel');

const template = (fields: Record<string, unknown>) => model.templateOf({ id: 1, title: 't', body: '', ...fields })!;

describe('templates', () => {
  it('finds the body variables with blanks inside the braces, once each, after the schema', () => {
    const t = template({
      body: 'Здравствуйте, {{ client_name }}! Заказ {{order.id}} от {{_date_}}, {{ client_name }}',
      vars_schema: { amount: { required: true, default: 100 } },
    });
    expect(model.bodyVariables(t.body)).toEqual(['client_name', 'order.id', '_date_']);
    expect(model.variablesOf(t).map((v) => [v.name, v.required, v.def])).toEqual([
      ['amount', true, '100'],
      ['client_name', false, ''],
      ['order.id', false, ''],
      ['_date_', false, ''],
    ]);
  });

  it('keeps at most ten recents, newest first; anything but a list of numbers reads as none', () => {
    storage.set(model.RECENT_KEY, '{"a":1}');
    expect(model.readRecents()).toEqual([]);
    storage.set(model.RECENT_KEY, '[1,"2"]');
    expect(model.readRecents()).toEqual([]);
    let recents: number[] = [];
    for (let id = 1; id <= 12; id += 1) recents = model.pushRecent(recents, id);
    recents = model.pushRecent(recents, 5);
    expect(recents).toEqual([5, 12, 11, 10, 9, 8, 7, 6, 4, 3]);
    expect(model.readRecents()).toEqual(recents);
  });

  it('shows "Недавно" only with four or more templates listed', () => {
    const list = [1, 2, 3].map((id) => template({ id }));
    expect(model.recentSection([2, 1], list)).toEqual([]);
    const four = [...list, template({ id: 4 })];
    expect(model.recentSection([9, 2, 1], four).map((t) => t.id)).toEqual([2, 1]);
  });

  it('opens an edit with a schema with detection off and one row per variable', () => {
    const t = template({ body: '{{a}} {{b}}', vars_schema: { a: { required: 1, default: 'x', description: 'A' } } });
    const form = model.editFormOf(t);
    expect(form.detectVars).toBe(false);
    expect(form.vars.map((row) => row.name)).toEqual(['a', 'b']);
    expect(model.editFormOf(template({ body: '{{a}}' })).detectVars).toBe(true);
  });

  it('builds the create body: trimmed texts, tags split at commas, a schema only without detection', () => {
    const form = {
      ...model.emptyForm('global'),
      title: '  Оплата ',
      body: 'Сумма {{sum}}',
      tags: ' оплата, ,срочно ',
      code: ' pay ',
      detectVars: false,
      vars: [
        { name: 'sum', required: true, def: '0', description: '' },
        { name: ' ', required: false, def: '', description: '' },
        { name: '__proto__', required: false, def: '', description: '' },
      ],
    };
    expect(model.createBody(form)).toEqual({
      scope: 'global',
      title: 'Оплата',
      body: 'Сумма {{sum}}',
      tags: ['оплата', 'срочно'],
      is_active: 1,
      detect_vars: 0,
      vars_schema: { sum: { required: true, default: '0', description: '' } },
      code: 'pay',
    });
  });

  it('compares renders as one text with the value names sorted', () => {
    expect(model.renderKey(1, 1, 's', { b: '2', a: '1' })).toBe(model.renderKey(1, 1, 's', { a: '1', b: '2' }));
    expect(model.renderKey(1, 1, 's', { a: '1' })).not.toBe(model.renderKey(1, 1, 's', { a: '2' }));
  });
});
