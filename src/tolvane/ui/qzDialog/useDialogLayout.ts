// The window's layout: the mobile layout below the breakpoint (or for the "mobile" size when not expanded), and
// the expanded state (always on narrow screens with auto-expansion, otherwise the user's toggle).
import { useEffect, useState } from 'react';

export type QzDialogSize = 'mobile' | 'sm' | 'md' | 'lg' | 'xl' | '2xl' | '3xl';
const SIZES = new Set<string>(['mobile', 'sm', 'md', 'lg', 'xl', '2xl', '3xl']);

function useMediaQuery(query: string): boolean {
  const read = () =>
    typeof window !== 'undefined' && typeof window.matchMedia === 'function' && window.matchMedia(query).matches;
  const [matches, setMatches] = useState(read);
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return;
    const list = window.matchMedia(query);
    const update = () => setMatches(list.matches);
    update();
    list.addEventListener('change', update);
    return () => list.removeEventListener('change', update);
  }, [query]);
  return matches;
}

export interface LayoutOptions {
  size?: QzDialogSize;
  expandable?: boolean;
  defaultExpanded?: boolean;
  autoExpandOnMobile?: boolean;
  mobileBreakpointPx?: number;
}

export function useDialogLayout(options: LayoutOptions) {
  const { expandable = true, defaultExpanded = false, autoExpandOnMobile = true, mobileBreakpointPx = 768 } = options;
  const size: QzDialogSize = options.size && SIZES.has(options.size) ? options.size : 'xl';
  const narrow = useMediaQuery(`(max-width: ${Math.max(0, mobileBreakpointPx - 1)}px)`);
  const [userExpanded, setUserExpanded] = useState(defaultExpanded);
  const autoExpanded = autoExpandOnMobile && narrow;
  const expanded = autoExpanded || userExpanded;
  const isMobileLayout = narrow || (size === 'mobile' && !expanded);
  const toggle = expandable && !autoExpanded ? () => setUserExpanded((value) => !value) : null;
  const panelClasses = [expanded && 'is-expanded', isMobileLayout && 'is-mobile'].filter(Boolean).join(' ');
  return { size, narrow, expanded, isMobileLayout, toggle, panelClasses };
}
