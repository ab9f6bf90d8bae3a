// The answer debug drawer: how the agent's answer came about, by tab, with one filter, and the technical report.
// Loaded by `DebugTraceHost` on first use.
import { Check, Copy, Loader2, RefreshCw, ScanSearch, X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { selectTrace } from '../../api/decoders/debugTrace';
import { copyTextToClipboard } from '../../desktop/files';
import type { AnyRecord } from '../../lib/object';
import { Modal, Tabs, TabsContent, TabsList, TabsTrigger } from '../../tolvane/ui';
import { useArtifactStates } from './ArtifactCard';
import { ExplanationTab } from './ExplanationTab';
import { EmptyState } from './parts';
import type { ReportInput } from './report/buildReport';
import { useDebugReport } from './report/ReportPanel';
import { DeliveryTab, GenerationTab, SourcesTab, ToolsTab } from './SectionTabs';
import { TechTab } from './TechTab';
import { DEBUG_TEXTS as T } from './texts';
import {
  filteredViewOf,
  filterPlaceholder,
  firstText,
  shownStatus,
  statusTone,
  text,
  traceViewOf,
  visibleTabs,
  type FilteredView,
  type SourceGroup,
  type TabId,
  type TraceView,
} from './traceModel';
import './answerDebug.css';

export interface DebugTraceDrawerProps {
  isOpen: boolean;
  message: AnyRecord | null;
  traces: AnyRecord[];
  rawResponse: unknown;
  requestedId: number;
  loading: boolean;
  error: string;
  onClose: () => void;
  onReload: () => void;
}

const COPY_NOTE_MS = 1400;

function useCopyTraceId(id: string) {
  const [note, setNote] = useState<'' | 'copied' | 'failed'>('');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  const copy = async () => {
    const done = await copyTextToClipboard(id);
    setNote(done ? 'copied' : 'failed');
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setNote(''), COPY_NOTE_MS);
  };
  const label = note === 'copied' ? T.copied : note === 'failed' ? T.copyFailed : T.copyTraceId;
  return { copy, label, note, reset: () => setNote('') };
}

interface HeaderProps {
  props: DebugTraceDrawerProps;
  view: TraceView;
  copyId: string;
  copier: ReturnType<typeof useCopyTraceId>;
}

function DrawerHeader({ props, view, copyId, copier }: HeaderProps) {
  const messageText = text(props.message?.text).trim();
  const subtitle = messageText
    ? messageText.slice(0, 96)
    : `${T.messageNo}${props.requestedId ? props.requestedId : T.dash}`;
  const status = shownStatus(view, props.error, props.loading);
  const strip: [string, string, string?][] = [
    [T.run, firstText(view.run?.id, view.trace?.trace_id) || T.dash],
    [T.status, status, statusTone(status)],
    [T.steps, String(view.steps.length || view.timeline.length)],
    [T.techEvents, String(view.events.length)],
  ];
  return (
    <>
      <header className="qz-debug__header">
        <span className="qz-debug__header-icon" aria-hidden="true">
          <ScanSearch size={20} />
        </span>
        <div className="qz-debug__heading">
          <p className="qz-debug__kicker">{T.kicker}</p>
          <h2 className="qz-debug__title">{T.title}</h2>
          <p className="qz-debug__subtitle">{subtitle}</p>
        </div>
        <div className="qz-debug__header-actions">
          <button
            type="button"
            className="qz-debug__icon-button"
            title={copier.label}
            aria-label={copier.label}
            disabled={!copyId}
            onClick={() => void copier.copy()}
          >
            {copier.note === 'copied' ? <Check size={16} /> : <Copy size={16} />}
          </button>
          <button
            type="button"
            className="qz-debug__icon-button"
            title={T.reload}
            aria-label={T.reload}
            disabled={props.loading}
            onClick={props.onReload}
          >
            {props.loading ? <Loader2 size={16} className="qz-debug__spin" /> : <RefreshCw size={16} />}
          </button>
          <button
            type="button"
            className="qz-debug__icon-button"
            title={T.close}
            aria-label={T.close}
            onClick={props.onClose}
          >
            <X size={16} />
          </button>
        </div>
      </header>
      <dl className="qz-debug__strip">
        {strip.map(([label, value, tone]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd className={tone ? `qz-debug__status qz-debug__status--${tone}` : 'qz-debug__mono'}>{value}</dd>
          </div>
        ))}
      </dl>
    </>
  );
}

interface TabBodyProps {
  tab: TabId;
  view: TraceView;
  filtered: FilteredView;
  filter: string;
  requestedId: number;
  rawResponse: unknown;
  artifacts: ReturnType<typeof useArtifactStates>;
  report: ReturnType<typeof useDebugReport>;
  canBuild: boolean;
  onBuild: () => void;
  onGroup: (group: SourceGroup) => void;
}

function TabBody({ tab, view, filtered, filter, artifacts, report, ...rest }: TabBodyProps) {
  switch (tab) {
    case 'rag':
      return <SourcesTab groups={filtered.groups} filter={filter} />;
    case 'tools':
      return <ToolsTab tools={filtered.tools} filter={filter} />;
    case 'delivery':
      return <DeliveryTab items={filtered.delivery} filter={filter} />;
    case 'llm':
      return (
        <GenerationTab
          generation={view.generation}
          filtered={filtered}
          filter={filter}
          artifacts={artifacts.states}
          onLoadArtifact={(artifact) => void artifacts.load(artifact)}
        />
      );
    case 'raw':
      return (
        <TechTab
          rawResponse={rest.rawResponse}
          trace={view.trace}
          state={report}
          canBuild={rest.canBuild}
          onBuild={rest.onBuild}
        />
      );
    default:
      return (
        <ExplanationTab
          view={view}
          filtered={filtered}
          filter={filter}
          requestedId={rest.requestedId}
          onGroup={rest.onGroup}
        />
      );
  }
}

function DrawerBody({
  loading,
  error,
  hasTrace,
  ...props
}: TabBodyProps & { loading: boolean; error: string; hasTrace: boolean }) {
  if (loading) {
    return (
      <div className="qz-debug__empty" role="status">
        <Loader2 size={20} className="qz-debug__spin" aria-hidden="true" />
        <p className="qz-debug__empty-text">{T.loading}</p>
      </div>
    );
  }
  if (error) return <EmptyState title={T.loadErrorTitle}>{error}</EmptyState>;
  if (!hasTrace) return <EmptyState title={T.noTraceTitle}>{T.noTraceText}</EmptyState>;
  return <TabBody {...props} />;
}

export default function DebugTraceDrawer(props: DebugTraceDrawerProps) {
  const { isOpen, traces, rawResponse, requestedId, loading, error } = props;
  const selected = useMemo(() => selectTrace(traces), [traces]);
  const view = useMemo(() => traceViewOf(selected), [selected]);
  const tabs = useMemo(() => visibleTabs(view, rawResponse !== null && rawResponse !== undefined), [view, rawResponse]);
  const [tab, setTab] = useState<TabId>('timeline');
  const [filter, setFilter] = useState('');
  const [pendingGroup, setPendingGroup] = useState('');
  const artifacts = useArtifactStates();
  const openKey = `${isOpen ? 'open' : 'closed'}:${requestedId}`;
  const reportState = useDebugReport(openKey);
  const copyId = firstText(selected?.trace_id, view.run?.id, selected?.run_id, requestedId || '');
  const copier = useCopyTraceId(copyId);
  const { reset: resetArtifacts } = artifacts;
  const { reset: resetCopy } = copier;

  useEffect(() => {
    setTab('timeline');
    setFilter('');
    setPendingGroup('');
    resetArtifacts();
    resetCopy();
    // Opening again or another message starts over; the reset functions are stable.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [openKey]);
  useEffect(() => {
    if (!tabs.includes(tab)) setTab('timeline');
  }, [tabs, tab]);
  useEffect(() => {
    if (!pendingGroup || tab !== 'rag') return;
    const target = document.querySelector(`[data-debug-group="${CSS.escape(pendingGroup)}"]`);
    target?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  }, [pendingGroup, tab]);

  const filtered = useMemo(() => filteredViewOf(view, filter), [view, filter]);
  const openGroup = (group: SourceGroup) => {
    setFilter('');
    setTab('rag');
    setPendingGroup(group.anchor);
  };
  const reportInput = (): ReportInput => ({
    message: props.message,
    requestedId,
    rawResponse,
    traces,
    view,
    filtered,
    activeTab: tab,
    filter,
    tabs,
    loadedArtifacts: new Map([...artifacts.states].filter(([, state]) => !state.loading)),
    pendingGroupId: pendingGroup,
  });
  const canBuild = !!selected || (rawResponse !== null && rawResponse !== undefined) || !!props.message;

  return (
    <Modal isOpen={isOpen} onOverlayClick={props.onClose} onEscape={props.onClose} overlayClassName="qz-debug__overlay">
      <aside className="qz-debug" role="dialog" aria-modal="true" aria-label={T.dialogLabel} data-debug-trace="">
        <DrawerHeader props={props} view={view} copyId={copyId} copier={copier} />
        <Tabs value={tab} onValueChange={(value) => setTab(value as TabId)} className="qz-debug__tabs">
          <TabsList className="qz-debug__tab-list" aria-label={T.dialogLabel}>
            {tabs.map((id) => (
              <TabsTrigger key={id} value={id} className="qz-debug__tab-trigger">
                {T.tabs[id]}
              </TabsTrigger>
            ))}
          </TabsList>
          {tab !== 'raw' && selected && !loading && !error ? (
            <div className="qz-debug__filter">
              <input
                type="search"
                className="qz-debug__filter-input"
                value={filter}
                placeholder={filterPlaceholder(tab)}
                aria-label={filterPlaceholder(tab)}
                onChange={(event) => setFilter(event.target.value)}
              />
              {filter ? (
                <button type="button" className="qz-debug__button" onClick={() => setFilter('')}>
                  {T.resetFilter}
                </button>
              ) : null}
            </div>
          ) : null}
          <TabsContent value={tab} className="qz-debug__body">
            <DrawerBody
              loading={loading}
              error={error}
              hasTrace={!!selected}
              tab={tab}
              view={view}
              filtered={filtered}
              filter={filter}
              requestedId={requestedId}
              rawResponse={rawResponse}
              artifacts={artifacts}
              report={reportState}
              canBuild={canBuild}
              onBuild={() => void reportState.build(reportInput())}
              onGroup={openGroup}
            />
          </TabsContent>
        </Tabs>
      </aside>
    </Modal>
  );
}
