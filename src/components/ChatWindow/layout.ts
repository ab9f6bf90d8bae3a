// Widths of the chat window and the rule that collapses the chat list beside it for lack of room.
export const SIDEBAR_WIDTH = { min: 320, max: 560, default: 400, step: 24 } as const;
export const LIST_WIDTH = { min: 280, max: 560, default: 368, rail: 68 } as const;
export const COLUMN_NEEDED = 460;
export const SIDEBAR_NEEDED = 320;
export const RESTORE_MARGIN = 24;
export const LIST_DRAG_QUIET_MS = 400;
export const NARROW_QUERY = '(max-width: 1000px)';

export function clampWidth(value: unknown, bounds: { min: number; max: number; default: number }): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return bounds.default;
  return Math.min(bounds.max, Math.max(bounds.min, Math.round(value)));
}

export const clampSidebarWidth = (value: unknown) => clampWidth(value, SIDEBAR_WIDTH);

/** The width a key press on the side-panel handle gives, or null for other keys. */
export function sidebarKeyWidth(key: string, width: number): number | null {
  switch (key) {
    case 'ArrowLeft':
      return clampSidebarWidth(width + SIDEBAR_WIDTH.step);
    case 'ArrowRight':
      return clampSidebarWidth(width - SIDEBAR_WIDTH.step);
    case 'Home':
      return SIDEBAR_WIDTH.min;
    case 'End':
      return SIDEBAR_WIDTH.max;
    default:
      return null;
  }
}

export interface CollapseInput {
  /** The window's own width (the conversation column plus the side panel). */
  width: number;
  sidebarOpen: boolean;
  listWidth: number;
  listCollapsed: boolean;
  /** The list's width changed less than 400 ms ago: the user is dragging it. */
  listDragging: boolean;
}

/** "collapse", "restore" or nothing, for one measured width. */
export function listCollapseDecision(input: CollapseInput): 'collapse' | 'restore' | null {
  if (!(input.width > 0)) return null;
  const needed = COLUMN_NEEDED + (input.sidebarOpen ? SIDEBAR_NEEDED : 0);
  const listSpare = Math.max(0, clampWidth(input.listWidth, LIST_WIDTH) - LIST_WIDTH.rail);
  const spare = input.listCollapsed ? 0 : listSpare;
  if (needed > input.width) {
    if (input.listDragging) return null;
    return !input.listCollapsed && needed <= input.width + spare ? 'collapse' : null;
  }
  return input.listCollapsed && needed + RESTORE_MARGIN <= input.width - listSpare ? 'restore' : null;
}
