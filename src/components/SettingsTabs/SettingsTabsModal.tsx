// The large settings window: a sidebar of sections, an optional search across what they declare, a content panel.
import { Search } from 'lucide-react';
import { useId, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { DialogShell } from '../../tolvane/ui';
import {
  activeSectionOf,
  searchIndexOf,
  searchResults,
  visibleSections,
  type SearchEntry,
  type SettingsTabSection,
} from './tabsModel';
import { TABS_TEXTS } from './texts';
import { useTabsKeyboard } from './useTabsKeyboard';
import './settingsTabs.css';

export interface SettingsTabsModalProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  sections: SettingsTabSection[];
  value?: string;
  onValueChange?: (id: string) => void;
  defaultValue?: string;
  searchable?: boolean;
  searchPlaceholder?: string;
  emptySearchText?: string;
  closeLabel?: string;
  footer?:
    | ReactNode
    | ((state: { activeSection: SettingsTabSection | null; close: () => void; searchQuery: string }) => ReactNode);
  sidebarFooter?: ReactNode;
  busy?: boolean;
  closeOnOverlayClick?: boolean;
  closeOnEscape?: boolean;
  lockBodyScroll?: boolean;
  zIndex?: number;
  className?: string;
  sidebarClassName?: string;
  contentClassName?: string;
}

function focusAnchor(entry: SearchEntry) {
  requestAnimationFrame(() => {
    const anchor = entry.item.anchorId ? document.getElementById(entry.item.anchorId) : null;
    if (anchor) {
      anchor.scrollIntoView({ block: 'center', behavior: 'smooth' });
      anchor.focus({ preventScroll: true });
    }
    entry.item.onSelect?.();
  });
}

export function SettingsTabsModal(props: SettingsTabsModalProps) {
  const { busy = false, searchable = true } = props;
  const [internal, setInternal] = useState(props.defaultValue);
  const [query, setQuery] = useState('');
  const searchRef = useRef<HTMLInputElement>(null);
  const resultsRef = useRef<HTMLUListElement>(null);
  const tabsRef = useRef<HTMLDivElement>(null);
  const baseId = useId();
  const visible = visibleSections(props.sections);
  const active = activeSectionOf(visible, props.value ?? internal);
  const index = useMemo(() => searchIndexOf(visible), [visible]);
  const results = searchResults(index, query);
  const searching = query.trim() !== '';
  const showSearch = searchable && visible.length > 2 && index.length > 0;
  const emptyText = props.emptySearchText ?? TABS_TEXTS.emptySearch;

  const choose = (section: SettingsTabSection) => {
    if (section.disabled) return;
    if (props.value === undefined) setInternal(section.id);
    props.onValueChange?.(section.id);
  };
  const close = () => {
    if (busy) return;
    setQuery('');
    props.onOpenChange(false);
  };
  const pick = (entry: SearchEntry) => {
    choose(entry.section);
    setQuery('');
    focusAnchor(entry);
  };
  const { onSearchKey, onResultKey, onTabKey } = useTabsKeyboard({
    visible,
    query,
    setQuery,
    choose,
    searchRef,
    resultsRef,
    tabsRef,
  });

  const footer =
    typeof props.footer === 'function'
      ? props.footer({ activeSection: active, close, searchQuery: query })
      : props.footer;
  return (
    <DialogShell
      open={props.open}
      title={props.title}
      onOpenChange={(next) => (next ? props.onOpenChange(true) : close())}
      closeDisabled={busy}
      closeOnOverlayClick={Boolean(props.closeOnOverlayClick) && !busy}
      closeOnEscape={props.closeOnEscape !== false && !busy && !searching}
      lockBodyScroll={props.lockBodyScroll ?? true}
      zIndex={props.zIndex ?? 1200}
      panelClassName={`qz-settings-tabs ${props.className ?? ''}`}
      bodyClassName="qz-settings-tabs__body"
      footer={footer}
    >
      <nav className={`qz-settings-tabs__sidebar ${props.sidebarClassName ?? ''}`} aria-label={String(props.title)}>
        {showSearch ? (
          <div className="qz-settings-tabs__search">
            <Search size={16} aria-hidden="true" />
            <input
              ref={searchRef}
              type="search"
              value={query}
              aria-label={props.searchPlaceholder ?? TABS_TEXTS.searchPlaceholder}
              placeholder={props.searchPlaceholder ?? TABS_TEXTS.searchPlaceholder}
              onChange={(event) => setQuery(event.currentTarget.value)}
              onKeyDown={onSearchKey}
            />
          </div>
        ) : null}
        {searching ? (
          results.length ? (
            <ul className="qz-settings-tabs__results" ref={resultsRef}>
              {results.map((entry, at) => (
                <li key={`${entry.section.id}:${entry.item.id}`}>
                  <button type="button" onClick={() => pick(entry)} onKeyDown={(event) => onResultKey(event, at)}>
                    <span>{entry.item.label}</span>
                    <span className="qz-settings-tabs__result-section">{entry.section.title}</span>
                  </button>
                </li>
              ))}
            </ul>
          ) : (
            <p className="qz-settings-tabs__empty">{emptyText}</p>
          )
        ) : (
          <div className="qz-settings-tabs__list" role="tablist" aria-orientation="vertical" ref={tabsRef}>
            {visible.map((section, at) => (
              <SidebarTab
                key={section.id}
                section={section}
                groupLabel={section.group && section.group !== visible[at - 1]?.group ? section.group : ''}
                selected={section.id === active?.id}
                panelId={`${baseId}-panel`}
                onChoose={() => choose(section)}
                onKeyDown={(event) => onTabKey(event, at)}
              />
            ))}
          </div>
        )}
        {props.sidebarFooter}
      </nav>
      <div
        className={`qz-settings-tabs__content ${props.contentClassName ?? ''}`}
        id={`${baseId}-panel`}
        role="tabpanel"
        aria-label={active?.title}
      >
        {active ? (
          <>
            <h3 className="qz-settings-tabs__title">{active.title}</h3>
            {active.description ? <p className="qz-settings-tabs__desc">{active.description}</p> : null}
            {active.content}
          </>
        ) : (
          <p className="qz-settings-tabs__empty">{emptyText}</p>
        )}
      </div>
    </DialogShell>
  );
}

function SidebarTab(props: {
  section: SettingsTabSection;
  groupLabel: string;
  selected: boolean;
  panelId: string;
  onChoose: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLButtonElement>) => void;
}) {
  const { section } = props;
  return (
    <>
      {props.groupLabel ? <div className="qz-settings-tabs__group">{props.groupLabel}</div> : null}
      <button
        type="button"
        role="tab"
        data-section={section.id}
        aria-selected={props.selected}
        aria-controls={props.panelId}
        tabIndex={props.selected ? 0 : -1}
        disabled={section.disabled}
        className={`qz-settings-tabs__tab${props.selected ? ' qz-settings-tabs__tab--active' : ''}`}
        onClick={props.onChoose}
        onKeyDown={props.onKeyDown}
      >
        {section.icon ? <span className="qz-settings-tabs__icon">{section.icon}</span> : null}
        <span className="qz-settings-tabs__label">{section.title}</span>
        {section.badge ? <span className="qz-settings-tabs__badge">{section.badge}</span> : null}
      </button>
    </>
  );
}
