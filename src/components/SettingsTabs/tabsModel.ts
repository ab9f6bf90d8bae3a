// The tabs window's rules as plain functions: visible sections, the active one, the search index.
import type { ReactNode } from 'react';

export interface SettingsSearchItem {
  id: string;
  label: string;
  keywords?: string[];
  anchorId?: string;
  onSelect?: () => void;
  disabled?: boolean;
}

export interface SettingsTabSection {
  id: string;
  title: string;
  description?: ReactNode;
  icon?: ReactNode;
  badge?: ReactNode;
  group?: string;
  hidden?: boolean;
  disabled?: boolean;
  keywords?: string[];
  content: ReactNode;
  searchItems?: SettingsSearchItem[];
}

export interface SearchEntry {
  section: SettingsTabSection;
  item: SettingsSearchItem;
  text: string;
}

export const SEARCH_LIMIT = 10;

export const visibleSections = (sections: SettingsTabSection[]) => sections.filter((section) => !section.hidden);

export function activeSectionOf(visible: SettingsTabSection[], value: string | undefined): SettingsTabSection | null {
  return (
    visible.find((section) => section.id === value) ??
    visible.find((section) => !section.disabled) ??
    visible[0] ??
    null
  );
}

export function searchIndexOf(visible: SettingsTabSection[]): SearchEntry[] {
  return visible.flatMap((section) =>
    (section.searchItems ?? [])
      .filter((item) => !item.disabled)
      .map((item) => ({
        section,
        item,
        text: [section.title, ...(section.keywords ?? []), item.label, ...(item.keywords ?? [])]
          .join(' ')
          .toLowerCase(),
      })),
  );
}

export function searchResults(index: SearchEntry[], query: string): SearchEntry[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) return [];
  return index.filter((entry) => entry.text.includes(wanted)).slice(0, SEARCH_LIMIT);
}

/** The next enabled tab from `from` by `step` (wrapping); `from` -1 with step 1 gives the first. */
export function nextEnabled(visible: SettingsTabSection[], from: number, step: 1 | -1): number {
  const count = visible.length;
  for (let offset = 1; offset <= count; offset += 1) {
    const index = (((from + step * offset) % count) + count) % count;
    if (!visible[index].disabled) return index;
  }
  return from;
}
