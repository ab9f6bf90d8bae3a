import { beforeEach, describe, expect, it } from 'vitest';
import {
  DEFAULT_LAYOUT,
  beginListDrag,
  desktopLayoutReducer,
  initialLayoutState,
  isListCollapsedEffective,
  layoutActions,
  listDoubleClick,
  listKeyChange,
  moveListDrag,
  parseLayout,
  readStoredLayout,
  writeStoredLayout,
  type DesktopLayoutState,
} from './layoutState';
import { LAYOUT_STORAGE_KEY } from './texts';

const NS = 'profile.p-1';
const KEY = `dezavu.profile.profile.p-1.${LAYOUT_STORAGE_KEY}`;

beforeEach(() => localStorage.clear());

describe('stored layout', () => {
  it.each([
    ['a width above the range', { listWidth: 700 }, { listWidth: 560 }],
    ['a width below the range', { listWidth: 100, sidebarWidth: 100 }, { listWidth: 280, sidebarWidth: 320 }],
    ['a text width', { listWidth: '400', sidebarWidth: 'wide' }, { listWidth: 368, sidebarWidth: 400 }],
    ['a fractional width', { listWidth: 300.5, sidebarWidth: 999 }, { listWidth: 301, sidebarWidth: 560 }],
    ['not-a-number', { listWidth: null, sidebarWidth: Infinity }, { listWidth: 368, sidebarWidth: 400 }],
    ['collapsed as text', { listCollapsed: 'true' }, { listCollapsed: false }],
    ['collapsed as true', { listCollapsed: true }, { listCollapsed: true }],
  ])('%s is normalised', (_name, stored, expected) => {
    expect(parseLayout(JSON.stringify(stored))).toEqual({ ...DEFAULT_LAYOUT, ...expected });
  });

  it.each([null, '', '{oops', '[]', '7'])('unreadable %j gives the defaults', (text) => {
    expect(parseLayout(text)).toEqual(DEFAULT_LAYOUT);
  });

  it('reads and writes the profile key, normalised, with the legacy key as fallback', () => {
    localStorage.setItem(LAYOUT_STORAGE_KEY, JSON.stringify({ listWidth: 700, listCollapsed: true }));
    expect(readStoredLayout(NS)).toEqual({ ...DEFAULT_LAYOUT, listWidth: 560, listCollapsed: true });

    writeStoredLayout(NS, { listWidth: 9000, sidebarWidth: 333.4, listCollapsed: false });
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ listWidth: 560, sidebarWidth: 333, listCollapsed: false });
    expect(readStoredLayout('profile.other')).toEqual({ ...DEFAULT_LAYOUT, listWidth: 560, listCollapsed: true });
  });
});

describe('layout state', () => {
  const run = (state: DesktopLayoutState, ...actions: Array<Parameters<typeof desktopLayoutReducer>[1]>) =>
    actions.reduce(desktopLayoutReducer, state);

  it('auto-collapse: only over an expanded list, cleared by width and collapse changes, never stored', () => {
    const auto = run(initialLayoutState(), layoutActions.autoCollapseList());
    expect(auto.listAutoCollapsed).toBe(true);
    expect(isListCollapsedEffective(auto)).toBe(true);
    expect(auto.listCollapsed).toBe(false);

    expect(run(auto, layoutActions.setListWidth(700))).toMatchObject({ listWidth: 560, listAutoCollapsed: false });
    expect(run(auto, layoutActions.setListCollapsed(false)).listAutoCollapsed).toBe(false);
    expect(run(auto, layoutActions.autoRestoreList()).listAutoCollapsed).toBe(false);
    // The toggle flips the stored flag only.
    expect(run(auto, layoutActions.toggleListCollapsed())).toMatchObject({
      listCollapsed: true,
      listAutoCollapsed: true,
    });

    const collapsed = run(initialLayoutState(), layoutActions.setListCollapsed(true));
    expect(run(collapsed, layoutActions.autoCollapseList()).listAutoCollapsed).toBe(false);
  });

  it('a width expands a collapsed list; reset restores the defaults', () => {
    const state = run(
      initialLayoutState({ listWidth: 300, sidebarWidth: 500, listCollapsed: true }),
      layoutActions.setListWidth(420),
      layoutActions.setSidebarWidth(10),
    );
    expect(state).toEqual({ listWidth: 420, sidebarWidth: 320, listCollapsed: false, listAutoCollapsed: false });
    expect(run(state, layoutActions.autoCollapseList(), layoutActions.resetLayout())).toEqual(
      initialLayoutState(DEFAULT_LAYOUT),
    );
  });
});

describe('list resize handle rules', () => {
  it.each([
    ['ArrowLeft at 290 collapses', 'ArrowLeft', 290, false, { collapsed: true }],
    ['ArrowLeft at 304 stays open at 280', 'ArrowLeft', 304, false, { collapsed: false, width: 280 }],
    ['ArrowRight steps 24', 'ArrowRight', 400, false, { collapsed: false, width: 424 }],
    ['ArrowRight stops at 560', 'ArrowRight', 550, false, { collapsed: false, width: 560 }],
    ['Home at 400 sets 280', 'Home', 400, false, { collapsed: false, width: 280 }],
    ['End sets 560', 'End', 300, false, { collapsed: false, width: 560 }],
    ['collapsed ArrowRight expands to 280', 'ArrowRight', 500, true, { collapsed: false, width: 280 }],
    ['collapsed Enter expands to 280', 'Enter', 500, true, { collapsed: false, width: 280 }],
    ['collapsed Space expands to 280', ' ', 500, true, { collapsed: false, width: 280 }],
    ['collapsed ArrowLeft does nothing', 'ArrowLeft', 500, true, null],
    ['another key does nothing', 'a', 400, false, null],
  ])('%s', (_name, key, width, collapsed, expected) => {
    expect(listKeyChange(key, width, collapsed)).toEqual(expected);
  });

  it('dragging 20 px left from 300 collapses, and the drag goes on from the collapsed state', () => {
    let step = moveListDrag(beginListDrag(500, 300, false), 490);
    expect(step.change).toEqual({ collapsed: false, width: 290 });
    step = moveListDrag(step.drag, 480);
    expect(step.change).toEqual({ collapsed: true });
    // From here it takes 18 px to the right of the collapse point to open again.
    expect(moveListDrag(step.drag, 497).change).toBeNull();
    const reopened = moveListDrag(step.drag, 498);
    expect(reopened.change).toEqual({ collapsed: false, width: 280 });
    expect(moveListDrag(reopened.drag, 598).change).toEqual({ collapsed: false, width: 380 });
  });

  it('a collapsed list opens on a drag of 18 px, not 17', () => {
    const drag = beginListDrag(100, 400, true);
    expect(moveListDrag(drag, 117).change).toBeNull();
    expect(moveListDrag(drag, 118).change).toEqual({ collapsed: false, width: 280 });
  });

  it('a double click opens a collapsed list to 280 and resets an open one to 368', () => {
    expect(listDoubleClick(true)).toEqual({ collapsed: false, width: 280 });
    expect(listDoubleClick(false)).toEqual({ collapsed: false, width: 368 });
  });
});
