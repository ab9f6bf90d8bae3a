// Tab sets of a form: the pages, the button strip, and their stand-alone views (`tabsPanel`, `tabsTriggers`).
import { useRef, type KeyboardEvent, type ReactNode } from 'react';
import { nodeName, type FormNode } from '../form/document';
import { FORM_TEXTS } from '../form/texts';
import type { ValuePath } from '../form/values';
import { useRuntime, type RuntimeState } from './context';
import { visibleTabs } from './indexes';
import { containerStyle } from './layout';
import { nodeValuePath } from './indexes';
import { tabStateKey } from './pathKey';
import { stripLayout, type StripLayout } from './tabStrip';
import { useTabHighlight } from './useTabHighlight';

const nested = (node: FormNode, path: ValuePath): ValuePath => {
  const name = nodeName(node);
  return name ? [...path, name] : path;
};

function activePage(runtime: RuntimeState, tabs: FormNode, tabsPath: ValuePath): FormNode | undefined {
  const shown = visibleTabs(tabs);
  const chosen = runtime.tabChoice(tabStateKey(runtime.instanceId, tabs.id, tabsPath));
  const initial = runtime.index.initialTab.get(tabs.id);
  return (
    shown.find((tab) => tab.id === chosen) ??
    shown.find((tab) => tab.id === initial) ??
    shown.find((tab) => tab.id === tabs.props.activeTabId) ??
    shown[0]
  );
}

function TabPage({ tab, tabsPath }: { tab: FormNode | undefined; tabsPath: ValuePath }) {
  const { Children } = useRuntime();
  if (!tab) return <div className="qz-rt-tabpage">{FORM_TEXTS.noContent}</div>;
  return (
    <div className="qz-rt-tabpage" role="tabpanel" style={containerStyle(tab.props)}>
      <Children nodes={tab.children} path={nested(tab, tabsPath)} />
    </div>
  );
}

interface StripProps {
  tabs: FormNode;
  tabsPath: ValuePath;
  layout: StripLayout;
  full?: boolean;
}

function TabStrip({ tabs, tabsPath, layout, full }: StripProps) {
  const runtime = useRuntime();
  const strip = useRef<HTMLDivElement>(null);
  const shown = visibleTabs(tabs);
  const active = activePage(runtime, tabs, tabsPath);
  const choose = (tab: FormNode) => runtime.chooseTab(tabStateKey(runtime.instanceId, tabs.id, tabsPath), tab.id);
  const highlight = useTabHighlight(strip, active?.id, shown.length, layout.vertical);
  if (shown.length === 0) return <div className="qz-rt-tabstrip qz-rt-tabstrip--empty">{FORM_TEXTS.noTabs}</div>;
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const buttons = [...(strip.current?.querySelectorAll<HTMLButtonElement>('[role="tab"]') ?? [])];
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const back = layout.vertical ? 'ArrowUp' : 'ArrowLeft';
    const forward = layout.vertical ? 'ArrowDown' : 'ArrowRight';
    let next = -1;
    if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = buttons.length - 1;
    else if (event.key === back) next = (at - 1 + buttons.length) % buttons.length;
    else if (event.key === forward) next = (at + 1) % buttons.length;
    else if ((event.key === 'Enter' || event.key === ' ') && at >= 0) {
      event.preventDefault();
      choose(shown[at]);
      return;
    }
    if (next < 0) return;
    event.preventDefault();
    buttons[next]?.focus();
  };
  const classes = [
    'qz-rt-tabstrip',
    layout.vertical ? 'qz-rt-tabstrip--vertical' : 'qz-rt-tabstrip--horizontal',
    `qz-rt-tabstrip--${layout.align}`,
    full ? 'qz-rt-tabstrip--full' : '',
    layout.side === 'right' ? 'qz-rt-tabstrip--reversed' : '',
  ];
  return (
    <div
      ref={strip}
      className={classes.filter(Boolean).join(' ')}
      role="tablist"
      tabIndex={-1}
      aria-orientation={layout.vertical ? 'vertical' : 'horizontal'}
      onKeyDown={onKeyDown}
    >
      {highlight ? (
        <span
          className="qz-rt-tabstrip__highlight"
          aria-hidden="true"
          style={{
            transform: `translate(${highlight.left}px, ${highlight.top}px)`,
            width: highlight.width,
            height: highlight.height,
          }}
        />
      ) : null}
      {shown.map((tab) => {
        const selected = tab.id === active?.id;
        const count = runtime.missing.countByNode.get(tab.id) ?? 0;
        const label =
          typeof tab.props.label === 'string' && tab.props.label.trim() ? tab.props.label : FORM_TEXTS.tabFallback;
        return (
          <button
            key={tab.id}
            type="button"
            role="tab"
            aria-selected={selected}
            tabIndex={selected ? 0 : -1}
            className={`qz-rt-tab${selected ? ' qz-rt-tab--active' : ''}`}
            data-qz-tab-id={tab.id}
            onClick={() => choose(tab)}
          >
            <span className="qz-rt-tab__label">{label}</span>
            {count > 0 ? (
              <span
                className="qz-rt-tab__mark"
                title={FORM_TEXTS.missingCount(count)}
                aria-label={FORM_TEXTS.missingCount(count)}
              >
                {count > 1 ? count : null}
              </span>
            ) : null}
          </button>
        );
      })}
    </div>
  );
}

function StripAndPage({ strip, page, side }: { strip: ReactNode; page: ReactNode; side: StripLayout['side'] }) {
  return (
    <div className={`qz-rt-tabs qz-rt-tabs--${side}`}>
      {side === 'bottom' || side === 'right' ? [page, strip] : [strip, page]}
    </div>
  );
}

export function TabsView({ node, path }: { node: FormNode; path: ValuePath }) {
  const runtime = useRuntime();
  const tabsPath = nested(node, path);
  const layout = stripLayout(node.props.placement, node.props.direction, node.props.autoDirection, 'top-start');
  const hide = node.props.hideTriggers === true;
  const others = node.children.filter((child) => child.type !== 'tab');
  const strip = hide ? null : <TabStrip key="strip" tabs={node} tabsPath={tabsPath} layout={layout} />;
  const elsewhere = runtime.index.panelTargets.has(node.id);
  const page = elsewhere ? null : <TabPage key="page" tab={activePage(runtime, node, tabsPath)} tabsPath={tabsPath} />;
  return (
    <div className="qz-rt-tabset">
      <StripAndPage strip={strip} page={page} side={layout.side} />
      {others.length ? <runtime.Children nodes={others} path={tabsPath} /> : null}
    </div>
  );
}

function findTabs(runtime: RuntimeState, node: FormNode, type: 'TabsPanel' | 'TabsTriggers') {
  const tabsId = typeof node.props.tabsId === 'string' ? node.props.tabsId : '';
  if (!tabsId) return { box: FORM_TEXTS.noTabsId(type, node.id) };
  const tabs = runtime.index.byId.get(tabsId);
  if (!tabs || tabs.type !== 'tabs') return { box: FORM_TEXTS.tabsNotFound(type, tabsId) };
  return { tabs };
}

export function TabsPanelView({ node, path }: { node: FormNode; path: ValuePath }) {
  const runtime = useRuntime();
  const found = findTabs(runtime, node, 'TabsPanel');
  if (!found.tabs)
    return (
      <div className="qz-rt-box" role="note">
        {found.box}
      </div>
    );
  const tabsPath = nodeValuePath(runtime.index, found.tabs.id, path);
  if (visibleTabs(found.tabs).length === 0) return <div className="qz-rt-tabpage">{FORM_TEXTS.noTabs}</div>;
  return <TabPage tab={activePage(runtime, found.tabs, tabsPath)} tabsPath={tabsPath} />;
}

export function TabsTriggersView({ node, path }: { node: FormNode; path: ValuePath }) {
  const runtime = useRuntime();
  const found = findTabs(runtime, node, 'TabsTriggers');
  if (!found.tabs)
    return (
      <div className="qz-rt-box" role="note">
        {found.box}
      </div>
    );
  for (const [outerId, tabId] of runtime.index.tabChain.get(found.tabs.id) ?? []) {
    const outer = runtime.index.byId.get(outerId);
    if (!outer || activePage(runtime, outer, nodeValuePath(runtime.index, outerId, path))?.id !== tabId) return null;
  }
  const layout = stripLayout(node.props.placement, node.props.direction, node.props.autoDirection, 'left-center');
  const tabsPath = nodeValuePath(runtime.index, found.tabs.id, path);
  return <TabStrip tabs={found.tabs} tabsPath={tabsPath} layout={layout} full={node.props.full === true} />;
}
