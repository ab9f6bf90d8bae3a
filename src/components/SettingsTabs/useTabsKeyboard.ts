// The tabs window's keys: from the search box into the results and back, Escape clearing a query, arrows and
// Home/End over the enabled tabs.
import type { KeyboardEvent, RefObject } from 'react';
import { nextEnabled, type SettingsTabSection } from './tabsModel';

interface KeyboardInput {
  visible: SettingsTabSection[];
  query: string;
  setQuery: (query: string) => void;
  choose: (section: SettingsTabSection) => void;
  searchRef: RefObject<HTMLInputElement | null>;
  resultsRef: RefObject<HTMLUListElement | null>;
  tabsRef: RefObject<HTMLDivElement | null>;
}

export function useTabsKeyboard({ visible, query, setQuery, choose, searchRef, resultsRef, tabsRef }: KeyboardInput) {
  const resultButtons = () => Array.from(resultsRef.current?.querySelectorAll('button') ?? []);
  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      resultButtons()[0]?.focus();
    } else if (event.key === 'Escape' && query) {
      setQuery('');
    }
  };
  const onResultKey = (event: KeyboardEvent<HTMLButtonElement>, at: number) => {
    const buttons = resultButtons();
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      buttons[(at + 1) % buttons.length]?.focus();
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      if (at === 0) searchRef.current?.focus();
      else buttons[at - 1]?.focus();
    } else if (event.key === 'Escape') {
      setQuery('');
      searchRef.current?.focus();
    }
  };
  const onTabKey = (event: KeyboardEvent<HTMLButtonElement>, at: number) => {
    const moves: Record<string, () => number> = {
      ArrowDown: () => nextEnabled(visible, at, 1),
      ArrowRight: () => nextEnabled(visible, at, 1),
      ArrowUp: () => nextEnabled(visible, at, -1),
      ArrowLeft: () => nextEnabled(visible, at, -1),
      Home: () => nextEnabled(visible, -1, 1),
      End: () => nextEnabled(visible, visible.length, -1),
    };
    const move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    const target = visible[move()];
    if (!target) return;
    choose(target);
    tabsRef.current?.querySelector<HTMLButtonElement>(`[data-section="${CSS.escape(target.id)}"]`)?.focus();
  };

  return { onSearchKey, onResultKey, onTabKey };
}
