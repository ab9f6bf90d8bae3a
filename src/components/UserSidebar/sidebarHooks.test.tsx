import { act, renderHook } from '@testing-library/react';
import { ListTodo, Ticket } from 'lucide-react';
import type { ResolvedModule } from '../../modules/registry';
import { EVENTS } from '../../platform/texts';
import { sidebarTabsOf, type SidebarTab } from './sidebarModel';
import { RESOLVE_FAILED, useResolvedChatModules } from './useResolvedChatModules';
import { useSidebarSelection, type SidebarRequest } from './useSidebarSelection';

const Panel = () => null;
const resolved = (name: string): ResolvedModule => ({
  name,
  title: name,
  Icon: name === 'DiZiri' ? Ticket : ListTodo,
  Panel,
  remote: { name },
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

describe('useResolvedChatModules', () => {
  it('resolves once for equal content, however the keys are ordered', async () => {
    const load = vi.fn(async (list: unknown[]) => list.map((entry) => resolved((entry as { name: string }).name)));
    const { result, rerender } = renderHook(({ list }) => useResolvedChatModules(list, true, load), {
      initialProps: { list: [{ name: 'QzTask', title: 'Задачи' }] as unknown[] },
    });
    await act(async () => undefined);
    rerender({ list: [{ title: 'Задачи', name: 'QzTask' }, 'not an entry'] });
    await act(async () => undefined);
    expect(load).toHaveBeenCalledTimes(1);
    expect(result.current.status).toBe('success');
    expect(result.current.modules.map((module) => module.name)).toEqual(['QzTask']);
  });

  it('takes only the latest answer', async () => {
    const first = deferred<ResolvedModule[]>();
    const second = deferred<ResolvedModule[]>();
    const answers = [first, second];
    const load = vi.fn(() => answers.shift()!.promise);
    const { result, rerender } = renderHook(({ list }) => useResolvedChatModules(list, true, load), {
      initialProps: { list: [{ name: 'QzTask' }] as unknown[] },
    });
    expect(result.current.status).toBe('loading');
    rerender({ list: [{ name: 'DiZiri' }] });
    await act(async () => second.resolve([resolved('DiZiri')]));
    await act(async () => first.resolve([resolved('QzTask')]));
    expect(result.current.modules.map((module) => module.name)).toEqual(['DiZiri']);
  });

  it.each([
    ['its own words', new Error('chunk missing'), 'chunk missing'],
    ['the fixed words when it has none', 'broken', RESOLVE_FAILED],
  ])('a failure is reported with %s and yields no modules', async (_case, error, message) => {
    const { result } = renderHook(() =>
      useResolvedChatModules([{ name: 'QzTask' }], true, () => Promise.reject(error)),
    );
    await act(async () => undefined);
    expect(result.current).toEqual({ modules: [], status: 'failed', error: message });
  });

  it('is idle when not enabled and done at once for an empty list', () => {
    const load = vi.fn();
    expect(renderHook(() => useResolvedChatModules([{ name: 'QzTask' }], false, load)).result.current.status).toBe(
      'idle',
    );
    expect(renderHook(() => useResolvedChatModules([], true, load)).result.current.status).toBe('success');
    expect(load).not.toHaveBeenCalled();
  });
});

describe('useSidebarSelection', () => {
  const builtin = sidebarTabsOf([], ['files', 'profile']);
  const withDesk = sidebarTabsOf([resolved('DiZiri')], ['files', 'profile']);
  const fire = (name: string, detail: unknown) =>
    act(() => void window.dispatchEvent(new CustomEvent(name, { detail })));
  const render = (tabs: SidebarTab[], pending: boolean, request?: SidebarRequest) =>
    renderHook(({ tabs: list, pending: wait }) => useSidebarSelection(list, false, wait, request), {
      initialProps: { tabs, pending },
    });

  it('ignores a tab request for a tab the user does not have, and keeps one the user asked for', () => {
    const { result, rerender } = render(builtin, false);
    fire(EVENTS.sidebarTab, 'settings');
    expect(result.current.selected).toBe('files');
    fire(EVENTS.sidebarTab, 'profile');
    expect(result.current.selected).toBe('profile');
    rerender({ tabs: withDesk, pending: false });
    expect(result.current.selected).toBe('profile');
  });

  it('keeps a module asked for while the modules resolve, and shows it once it is there', () => {
    const { result, rerender } = render(builtin, true);
    fire(EVENTS.openModule, { module: ' DiZiri ' });
    expect(result.current.selected).toBe('mod:DiZiri');
    rerender({ tabs: withDesk, pending: false });
    expect(result.current.selected).toBe('mod:DiZiri');
  });

  it('falls back when the asked module does not come', () => {
    const { result, rerender } = render(builtin, true, { module: 'DiZiri' });
    expect(result.current.selected).toBe('mod:DiZiri');
    rerender({ tabs: builtin, pending: false });
    expect(result.current.selected).toBe('files');
  });
});
