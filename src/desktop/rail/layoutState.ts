// The workspace layout: the stored record, its normalisation, and the state the shell keeps while mounted.
// Pure functions and a reducer, so every rule is tested without rendering; `useDesktopLayout` wires them to
// React and to page storage. The list column's drag and key rules live here too, for the same reason.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { readProfileStorage, writeProfileStorage, type StorageNamespace } from '../../platform/storage/profileStorage';
import { LAYOUT_STORAGE_KEY } from './texts';

export const LIST_WIDTH = { min: 280, max: 560, default: 368 } as const;
export const SIDEBAR_WIDTH = { min: 320, max: 560, default: 400 } as const;
export const LIST_COLLAPSED_WIDTH = 68;
/** A drag of this many pixels to the right opens a collapsed list. */
export const EXPAND_DRAG_PX = 18;
export const KEY_STEP_PX = 24;

export interface DesktopLayoutRecord {
  listWidth: number;
  sidebarWidth: number;
  listCollapsed: boolean;
}

export const DEFAULT_LAYOUT: DesktopLayoutRecord = {
  listWidth: LIST_WIDTH.default,
  sidebarWidth: SIDEBAR_WIDTH.default,
  listCollapsed: false,
};

function normalizeWidth(value: unknown, range: { min: number; max: number; default: number }): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return range.default;
  return Math.min(range.max, Math.max(range.min, Math.round(value)));
}

export const normalizeListWidth = (value: unknown): number => normalizeWidth(value, LIST_WIDTH);
export const normalizeSidebarWidth = (value: unknown): number => normalizeWidth(value, SIDEBAR_WIDTH);

export function normalizeLayout(value: unknown): DesktopLayoutRecord {
  const record = value && typeof value === 'object' ? (value as Record<string, unknown>) : {};
  return {
    listWidth: normalizeListWidth(record.listWidth),
    sidebarWidth: normalizeSidebarWidth(record.sidebarWidth),
    listCollapsed: record.listCollapsed === true,
  };
}

export function parseLayout(text: string | null): DesktopLayoutRecord {
  if (!text) return { ...DEFAULT_LAYOUT };
  try {
    return normalizeLayout(JSON.parse(text));
  } catch {
    return { ...DEFAULT_LAYOUT };
  }
}

export function readStoredLayout(namespace: StorageNamespace): DesktopLayoutRecord {
  return parseLayout(readProfileStorage(namespace, LAYOUT_STORAGE_KEY, { fallbackLegacy: true }));
}

export function writeStoredLayout(namespace: StorageNamespace, layout: DesktopLayoutRecord): void {
  writeProfileStorage(namespace, LAYOUT_STORAGE_KEY, JSON.stringify(normalizeLayout(layout)));
}

/* The state of the mounted shell: the stored record plus the auto-collapse flag, which is never stored. */

export interface DesktopLayoutState extends DesktopLayoutRecord {
  listAutoCollapsed: boolean;
}

export const initialLayoutState = (record: DesktopLayoutRecord = DEFAULT_LAYOUT): DesktopLayoutState => ({
  ...normalizeLayout(record),
  listAutoCollapsed: false,
});

const desktopLayoutSlice = createSlice({
  name: 'desktopLayout',
  initialState: initialLayoutState(),
  reducers: {
    setListWidth(state, action: PayloadAction<number>) {
      state.listAutoCollapsed = false;
      state.listWidth = normalizeListWidth(action.payload);
      state.listCollapsed = false;
    },
    setSidebarWidth(state, action: PayloadAction<number>) {
      state.sidebarWidth = normalizeSidebarWidth(action.payload);
    },
    setListCollapsed(state, action: PayloadAction<boolean>) {
      state.listAutoCollapsed = false;
      state.listCollapsed = action.payload;
    },
    toggleListCollapsed(state) {
      state.listCollapsed = !state.listCollapsed;
    },
    autoCollapseList(state) {
      if (!state.listCollapsed) state.listAutoCollapsed = true;
    },
    autoRestoreList(state) {
      state.listAutoCollapsed = false;
    },
    resetLayout() {
      return initialLayoutState();
    },
  },
});

export const layoutActions = desktopLayoutSlice.actions;
export const desktopLayoutReducer = desktopLayoutSlice.reducer;

export const storedPart = ({ listWidth, sidebarWidth, listCollapsed }: DesktopLayoutState): DesktopLayoutRecord => ({
  listWidth,
  sidebarWidth,
  listCollapsed,
});

export const isListCollapsedEffective = (state: DesktopLayoutState): boolean =>
  state.listCollapsed || state.listAutoCollapsed;

/* The list column's resize handle. A change is either "collapse" or "this width, expanded". */

export type ListChange = { collapsed: true } | { collapsed: false; width: number };

const collapse: ListChange = { collapsed: true };
const expandTo = (width: number): ListChange => ({ collapsed: false, width: normalizeListWidth(width) });

export interface ListDrag {
  startX: number;
  startWidth: number;
  startCollapsed: boolean;
}

export const beginListDrag = (x: number, width: number, collapsed: boolean): ListDrag => ({
  startX: x,
  startWidth: collapsed ? LIST_COLLAPSED_WIDTH : width,
  startCollapsed: collapsed,
});

/**
 * One pointer move. Crossing into or out of the collapsed state restarts the drag at the pointer, so the
 * rest of the movement counts from the new state.
 */
export function moveListDrag(drag: ListDrag, x: number): { drag: ListDrag; change: ListChange | null } {
  const offset = x - drag.startX;
  if (drag.startCollapsed) {
    if (offset < EXPAND_DRAG_PX) return { drag, change: null };
    return { drag: beginListDrag(x, LIST_WIDTH.min, false), change: expandTo(LIST_WIDTH.min) };
  }
  const width = drag.startWidth + offset;
  if (width <= LIST_WIDTH.min) return { drag: beginListDrag(x, LIST_COLLAPSED_WIDTH, true), change: collapse };
  return { drag, change: expandTo(width) };
}

export const listDoubleClick = (collapsed: boolean): ListChange =>
  expandTo(collapsed ? LIST_WIDTH.min : LIST_WIDTH.default);

export function listKeyChange(key: string, width: number, collapsed: boolean): ListChange | null {
  if (collapsed) {
    return ['ArrowRight', 'End', 'Enter', ' ', 'Spacebar'].includes(key) ? expandTo(LIST_WIDTH.min) : null;
  }
  const next: Record<string, number> = {
    ArrowLeft: width - KEY_STEP_PX,
    ArrowRight: width + KEY_STEP_PX,
    Home: LIST_WIDTH.min,
    End: LIST_WIDTH.max,
  };
  if (!(key in next)) return null;
  return next[key] < LIST_WIDTH.min ? collapse : expandTo(next[key]);
}
