// The layout of the active profile's workspace, kept in page storage after every change.
import { useCallback, useEffect, useMemo, useReducer, useRef } from 'react';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import type { StorageNamespace } from '../../platform/storage/profileStorage';
import {
  desktopLayoutReducer,
  initialLayoutState,
  isListCollapsedEffective,
  layoutActions,
  readStoredLayout,
  storedPart,
  writeStoredLayout,
  type DesktopLayoutRecord,
} from './layoutState';

function activeNamespace(): StorageNamespace {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
}

export interface DesktopLayout extends DesktopLayoutRecord {
  listCollapsedEffective: boolean;
  listAutoCollapsed: boolean;
  setListWidth: (width: number) => void;
  setSidebarWidth: (width: number) => void;
  setListCollapsed: (collapsed: boolean) => void;
  toggleListCollapsed: () => void;
  collapseList: () => void;
  showList: () => void;
  autoCollapseList: () => void;
  autoRestoreList: () => void;
  resetLayout: () => void;
}

/** `namespace` defaults to the running profile's storage namespace. */
export function useDesktopLayout(namespace?: StorageNamespace): DesktopLayout {
  const space = namespace === undefined ? activeNamespace() : namespace;
  const [state, dispatch] = useReducer(desktopLayoutReducer, space, (ns) => initialLayoutState(readStoredLayout(ns)));

  const { listWidth, sidebarWidth, listCollapsed } = state;
  const mounted = useRef(false);
  useEffect(() => {
    // The first run is the record just read: nothing changed yet.
    if (!mounted.current) {
      mounted.current = true;
      return;
    }
    writeStoredLayout(space, { listWidth, sidebarWidth, listCollapsed });
  }, [space, listWidth, sidebarWidth, listCollapsed]);

  const setListCollapsed = useCallback((collapsed: boolean) => dispatch(layoutActions.setListCollapsed(collapsed)), []);
  const operations = useMemo(
    () => ({
      setListWidth: (width: number) => dispatch(layoutActions.setListWidth(width)),
      setSidebarWidth: (width: number) => dispatch(layoutActions.setSidebarWidth(width)),
      setListCollapsed,
      toggleListCollapsed: () => dispatch(layoutActions.toggleListCollapsed()),
      collapseList: () => setListCollapsed(true),
      showList: () => setListCollapsed(false),
      autoCollapseList: () => dispatch(layoutActions.autoCollapseList()),
      autoRestoreList: () => dispatch(layoutActions.autoRestoreList()),
      resetLayout: () => dispatch(layoutActions.resetLayout()),
    }),
    [setListCollapsed],
  );

  return {
    ...storedPart(state),
    listCollapsedEffective: isListCollapsedEffective(state),
    listAutoCollapsed: state.listAutoCollapsed,
    ...operations,
  };
}
