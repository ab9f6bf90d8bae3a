import { afterEach, describe, expect, it, vi } from 'vitest';
import { setChatRuntime } from '../../../../platform/runtime/chatRuntime';
import { setExternalOpener } from '../../../../lib/safeLink';
import { normalizeAction } from './tableActionEntries';
import { openAddress, runEffects, runTableAction, type ActionRunnerDeps } from './tableActionRunner';
import { createActionsRegistry } from './tableHandlers';
import { screenActions } from './tableScreenState';
import { bindingsOf } from './tableSettings';
import { actionAddress } from './tableTransports';

function deps(patch: Partial<ActionRunnerDeps> = {}): ActionRunnerDeps {
  return {
    screenParams: { client_id: 7 },
    bindings: bindingsOf({ lockedOpenParamKeys: ['client_id'] }),
    keyField: 'id',
    registry: createActionsRegistry(),
    running: new Set(),
    setError: vi.fn(),
    notifyError: vi.fn(),
    notifySuccess: vi.fn(),
    reload: vi.fn(),
    reloadSoft: vi.fn(),
    openGroup: vi.fn(),
    openFormWindow: vi.fn(),
    confirm: vi.fn(async () => true),
    goInApp: vi.fn(),
    ...patch,
  };
}

afterEach(() => setExternalOpener(null));

describe('the record form defaults', () => {
  it('adds Edit and Create only when the document names no actions', () => {
    const form = { module: 'client_card' };
    const defaults = screenActions({ tableSpec: {}, formRef: form }, 'uuid');
    expect(defaults.row.map((action) => [action.label, action.raw.params])).toEqual([
      ['Edit', { uuid: { field: 'uuid' } }],
    ]);
    expect(defaults.toolbar.map((action) => [action.label, action.kind])).toEqual([['Create', 'create']]);
    expect(screenActions({ tableSpec: { ui: { rowActions: [] } }, formRef: form }, 'id').row).toEqual([]);
  });
});

describe('running actions', () => {
  it('opens a form with the locked key kept on the screen value', async () => {
    const d = deps();
    const action = normalizeAction(
      { type: 'form', kind: 'edit', form: { module: 'm' }, params: { client_id: 9, y: { field: 'id' } } },
      0,
    )!;
    await runTableAction(d, action, { id: 3 });
    expect(d.openFormWindow).toHaveBeenCalledWith(
      expect.objectContaining({ module: 'm', formMode: 'edit', openParams: { client_id: 7, y: 3 }, reload: 'table' }),
    );
  });

  it('runs a handler, its result effects and notices', async () => {
    const d = deps();
    const handler = vi.fn((_context: Record<string, unknown>) => ({ refresh: true, message: 'Готово' }));
    d.registry.register('mark', handler);
    const action = normalizeAction({ type: 'handler', handler: 'mark', params: { client_id: 1, x: 'a' } }, 0)!;
    await runTableAction(d, action, { id: 5 });
    expect(handler.mock.calls[0][0]).toMatchObject({ params: { client_id: 7, x: 'a' }, row: { id: 5 } });
    expect(d.reload).toHaveBeenCalledTimes(1);
    expect(d.notifySuccess).toHaveBeenCalledWith('Готово');
  });

  it('reports an unknown effect and goes on with the next', async () => {
    const d = deps();
    const action = normalizeAction({ id: 'a' }, 0)!;
    await runEffects(d, [{ type: 'toast.success', message: 'Ок' }, 'table.explode', 'reloadSoft'], action, {});
    expect(d.notifySuccess).toHaveBeenCalledWith('Ок');
    expect(d.setError).toHaveBeenCalledWith('Unsupported action effect: table.explode');
    expect(d.reloadSoft).toHaveBeenCalled();
  });

  it('names an unsupported type and an empty handler id', async () => {
    const d = deps();
    await runTableAction(d, normalizeAction({ type: 'teleport' }, 0)!, {});
    expect(d.setError).toHaveBeenLastCalledWith('Unsupported action type: teleport');
    await runTableAction(d, normalizeAction({ type: 'function' }, 0)!, {});
    expect(d.setError).toHaveBeenLastCalledWith('handler action: handler id is empty');
  });
});

describe('addresses', () => {
  it('opens in-app routes in place and everything else only as a checked web link', () => {
    setChatRuntime({ apiBaseUrl: 'https://chat.example.com' });
    const opened: string[] = [];
    setExternalOpener((href) => (opened.push(href), true));
    const d = deps();
    openAddress(d, '#/chat/1');
    openAddress(d, 'javascript:alert(1)');
    openAddress(d, '/crm/orders/5');
    expect(d.goInApp).toHaveBeenCalledWith('#/chat/1');
    expect(opened).toEqual(['https://chat.example.com/crm/orders/5']);
    expect(d.setError).toHaveBeenCalledWith('Ссылка не может быть открыта');
  });

  it('keeps API call addresses on the API origin', () => {
    setChatRuntime({ apiBaseUrl: 'https://chat.example.com' });
    expect(actionAddress('/api/pay/..%2Fx%3Fy%3D1')).toBe('https://chat.example.com/api/pay/..%2Fx%3Fy%3D1');
    expect(actionAddress('https://chat.example.com/api/x')).toBe('https://chat.example.com/api/x');
    expect(actionAddress('https://evil.example.net/api/x')).toBeNull();
    expect(actionAddress('//evil.example.net/api/x')).toBeNull();
  });
});
