import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import '../../tolvane/ui/testing/domStubs';
import { DesktopWorkspace } from './DesktopWorkspace';
import { LAYOUT_STORAGE_KEY, WORKSPACE_TEXTS } from './texts';
import { useDesktopLayout } from './useDesktopLayout';

const NS = 'profile.ws-1';
const KEY = `dezavu.profile.${NS}.${LAYOUT_STORAGE_KEY}`;

function Harness() {
  const layout = useDesktopLayout(NS);
  return (
    <DesktopWorkspace
      listWidth={layout.listWidth}
      isListCollapsed={layout.listCollapsedEffective}
      onListWidthChange={layout.setListWidth}
      onListCollapsedChange={layout.setListCollapsed}
      list={<p>list</p>}
      chat={<p>chat</p>}
    />
  );
}

const store = (record: object) => localStorage.setItem(KEY, JSON.stringify(record));
const stored = () => JSON.parse(localStorage.getItem(KEY) ?? 'null') as Record<string, unknown> | null;
const handle = () => screen.getByRole('separator');
const list = () => screen.getByRole('region', { name: WORKSPACE_TEXTS.list });

beforeEach(() => localStorage.clear());

// The rail's first update check settles right after mounting (idle outside the desktop window).
async function renderHarness() {
  render(<Harness />);
  await act(async () => undefined);
}

describe('DesktopWorkspace with the stored layout', () => {
  it('a stored width of 700 reads as 560', async () => {
    store({ listWidth: 700, sidebarWidth: 400, listCollapsed: false });
    await renderHarness();
    expect(handle().getAttribute('aria-valuenow')).toBe('560');
    expect(list().style.getPropertyValue('--qzchat-desktop-list-width')).toBe('560px');
    expect(list().style.getPropertyValue('--qzchat-desktop-list-collapsed-width')).toBe('68px');
    expect(screen.getByRole('main', { name: WORKSPACE_TEXTS.main })).toBeTruthy();
    expect(
      screen.getByRole('region', { name: WORKSPACE_TEXTS.chat }).classList.contains('qz-workspace__chat--empty'),
    ).toBe(true);
  });

  it('ArrowLeft at 290 px collapses the list and stores it; ArrowRight opens it at 280', async () => {
    store({ listWidth: 290, sidebarWidth: 400, listCollapsed: false });
    await renderHarness();
    expect(handle().getAttribute('aria-label')).toBe(WORKSPACE_TEXTS.resizeList);
    fireEvent.keyDown(handle(), { key: 'ArrowLeft' });
    expect(list().getAttribute('data-qzchat-list-compact')).toBe('true');
    expect(handle().getAttribute('aria-valuenow')).toBe('68');
    expect(handle().getAttribute('aria-label')).toBe(WORKSPACE_TEXTS.expandList);
    expect(handle().getAttribute('title')).toBe(WORKSPACE_TEXTS.expandTitle);
    expect(stored()).toEqual({ listWidth: 290, sidebarWidth: 400, listCollapsed: true });

    fireEvent.keyDown(handle(), { key: 'ArrowRight' });
    expect(list().hasAttribute('data-qzchat-list-compact')).toBe(false);
    expect(stored()).toEqual({ listWidth: 280, sidebarWidth: 400, listCollapsed: false });
  });

  it('a pointer drag collapses past 280 px and restores the page cursor when it ends', async () => {
    store({ listWidth: 300, sidebarWidth: 400, listCollapsed: false });
    await renderHarness();
    fireEvent.pointerDown(handle(), { button: 0, clientX: 500 });
    expect(document.body.style.cursor).toBe('col-resize');
    const move = (clientX: number) =>
      act(() => {
        window.dispatchEvent(new MouseEvent('pointermove', { clientX }));
      });
    move(530);
    expect(handle().getAttribute('aria-valuenow')).toBe('330');
    move(480);
    expect(list().getAttribute('data-qzchat-list-compact')).toBe('true');
    act(() => {
      window.dispatchEvent(new MouseEvent('pointerup'));
    });
    expect(document.body.style.cursor).toBe('');
    expect(document.body.style.userSelect).toBe('');
    move(700);
    expect(list().getAttribute('data-qzchat-list-compact')).toBe('true');
    expect(stored()).toMatchObject({ listCollapsed: true });
  });

  it('a secondary button does not start a drag; a double click resets an open list to 368', async () => {
    store({ listWidth: 500, sidebarWidth: 400, listCollapsed: false });
    await renderHarness();
    fireEvent.pointerDown(handle(), { button: 2, clientX: 500 });
    expect(document.body.style.cursor).toBe('');
    fireEvent.doubleClick(handle());
    expect(handle().getAttribute('aria-valuenow')).toBe('368');
  });
});
