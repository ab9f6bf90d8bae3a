import { describe, expect, it } from 'vitest';
import { activeSectionOf, nextEnabled, searchIndexOf, searchResults, type SettingsTabSection } from './tabsModel';

const section = (id: string, extra: Partial<SettingsTabSection> = {}): SettingsTabSection => ({
  id,
  title: id,
  content: null,
  ...extra,
});

describe('settings tabs model', () => {
  it('lists at most ten matches, skipping disabled items and hidden sections', () => {
    const items = Array.from({ length: 15 }, (_, index) => ({ id: `i${index}`, label: `Пункт ${index}` }));
    const sections = [
      section('a', { searchItems: items }),
      section('b', { searchItems: [{ id: 'off', label: 'Пункт x', disabled: true }] }),
      section('c', { hidden: true, searchItems: [{ id: 'h', label: 'Пункт h' }] }),
    ];
    const index = searchIndexOf(sections.filter((entry) => !entry.hidden));
    expect(index).toHaveLength(15);
    expect(searchResults(index, '  ПУНКТ ').map((entry) => entry.item.id)).toEqual(items.slice(0, 10).map((i) => i.id));
    expect(searchResults(index, '   ')).toEqual([]);
  });
  it('searches section keywords too', () => {
    const index = searchIndexOf([
      section('rights', { keywords: ['доступ'], searchItems: [{ id: 'p', label: 'Кто' }] }),
    ]);
    expect(searchResults(index, 'доступ')).toHaveLength(1);
  });
  it('falls back to the first enabled section and moves over disabled tabs, wrapping', () => {
    const visible = [section('a', { disabled: true }), section('b'), section('c', { disabled: true }), section('d')];
    expect(activeSectionOf(visible, 'zzz')?.id).toBe('b');
    expect(activeSectionOf(visible, 'd')?.id).toBe('d');
    expect(nextEnabled(visible, 1, 1)).toBe(3);
    expect(nextEnabled(visible, 3, 1)).toBe(1);
    expect(nextEnabled(visible, 1, -1)).toBe(3);
    expect(nextEnabled(visible, -1, 1)).toBe(1);
    expect(nextEnabled(visible, visible.length, -1)).toBe(3);
  });
});
