// The selected tab of the side panel: the first tab at mount, the selection rules on every change of the tab
// list, the user's own choice, and the requests from the page (`DEZAVU_SIDEBAR_TAB`, "qz:chat:open-module").
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { moduleTabId } from '../../modules/registry';
import { EVENTS } from '../../platform/texts';
import { selectAfterChange, slideDirection, type SidebarTab } from './sidebarModel';

/** A request that opened the panel before it was mounted: a tab id, or a module's name. */
export type SidebarRequest = { tab: string } | { module: string };

export interface SidebarSelection {
  selected: string;
  /** The user (or a request) chose the tab. */
  chosen: boolean;
  /** -1 the content slides in from the left, 1 from the right, 0 no slide. */
  direction: -1 | 0 | 1;
  choose: (id: string) => void;
}

function moduleNameOf(detail: unknown): string {
  const name = typeof detail === 'object' && detail !== null ? (detail as { module?: unknown }).module : undefined;
  return typeof name === 'string' ? name.trim() : '';
}

export function useSidebarSelection(
  tabs: readonly SidebarTab[],
  isGroup: boolean,
  /** The modules are still resolving (or about to): an awaited module tab may still come. */
  modulesPending: boolean,
  request?: SidebarRequest | null,
): SidebarSelection {
  const [state, setState] = useState<{ selected: string; direction: -1 | 0 | 1 }>(() => ({
    selected: tabs[0]?.id ?? 'files',
    direction: 0,
  }));
  const chosen = useRef(false);
  // A module asked for by "qz:chat:open-module" whose tab is not there yet: kept while the modules resolve.
  const awaiting = useRef<string | null>(null);
  const live = useRef({ tabs, isGroup, modulesPending });
  live.current = { tabs, isGroup, modulesPending };

  const move = useCallback((next: string) => {
    setState((was) =>
      was.selected === next
        ? was
        : { selected: next, direction: slideDirection(live.current.tabs, was.selected, next) },
    );
  }, []);

  const settle = useCallback(() => {
    const now = live.current;
    setState((was) => {
      const wanted = awaiting.current;
      if (wanted) {
        if (now.tabs.some((tab) => tab.id === wanted)) awaiting.current = null;
        if (awaiting.current === null || now.modulesPending) {
          return was.selected === wanted ? was : { selected: wanted, direction: 0 };
        }
        awaiting.current = null;
      }
      const next = selectAfterChange({
        tabs: now.tabs,
        current: was.selected,
        chosen: chosen.current,
        isGroup: now.isGroup,
      });
      return next === was.selected ? was : { selected: next, direction: slideDirection(now.tabs, was.selected, next) };
    });
  }, []);

  const openModule = useCallback(
    (name: string) => {
      if (!name) return;
      chosen.current = true;
      awaiting.current = moduleTabId(name);
      move(awaiting.current);
      settle();
    },
    [move, settle],
  );

  const selectTab = useCallback(
    (id: string) => {
      if (!live.current.tabs.some((tab) => tab.id === id)) return;
      chosen.current = true;
      awaiting.current = null;
      move(id);
    },
    [move],
  );

  const listKey = tabs.map((tab) => `${tab.id}${tab.setup ? '*' : ''}`).join('|');
  useLayoutEffect(() => {
    settle();
  }, [listKey, modulesPending, settle]);

  // The request that opened the panel, taken once at mount.
  const initialRequest = useRef(request);
  useEffect(() => {
    const first = initialRequest.current;
    if (!first) return;
    if ('module' in first) openModule(first.module.trim());
    else selectTab(first.tab);
  }, [openModule, selectTab]);

  useEffect(() => {
    const onTab = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (typeof detail === 'string') selectTab(detail);
    };
    const onModule = (event: Event) => openModule(moduleNameOf((event as CustomEvent<unknown>).detail));
    window.addEventListener(EVENTS.sidebarTab, onTab);
    window.addEventListener(EVENTS.openModule, onModule);
    return () => {
      window.removeEventListener(EVENTS.sidebarTab, onTab);
      window.removeEventListener(EVENTS.openModule, onModule);
    };
  }, [openModule, selectTab]);

  return { selected: state.selected, chosen: chosen.current, direction: state.direction, choose: selectTab };
}
