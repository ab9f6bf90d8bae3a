// The reference sources, functions, delivery and generation tabs. Addresses open only through the safe-link check.
import { ExternalLink } from 'lucide-react';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import type { AnyRecord } from '../../lib/object';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { ArtifactCard, type ArtifactStates } from './ArtifactCard';
import { Chip, StatusText, TabEmpty } from './parts';
import { DEBUG_TEXTS as T } from './texts';
import { firstText, text, type FilteredView, type SourceGroup } from './traceModel';

function score(source: AnyRecord): string {
  const label = text(source.score_label);
  if (label) return label;
  const value = Number(source.score);
  return source.score !== null && source.score !== '' && Number.isFinite(value) ? value.toFixed(3) : '';
}

function openSource(url: string) {
  openSafeLink(resolveApiUrl(url), { schemes: WEB_LINK_SCHEMES });
}

function SourceCard({ source, position }: { source: AnyRecord; position: number }) {
  const match = score(source);
  const collection = firstText(source.collection_title, source.collection_id);
  const url = text(source.url).trim();
  return (
    <li className="qz-debug__card qz-debug__source">
      <div className="qz-debug__row-head">
        <span className="qz-debug__row-title">
          {firstText(source.display_title, source.title, source.doc_id) || `${T.sourceFallback}${position}`}
        </span>
        <Chip>{firstText(source.evidence_id) || `S${position}`}</Chip>
      </div>
      <div className="qz-debug__meta-line">
        {match ? <span>{`${T.match}${match}`}</span> : null}
        {collection ? <span>{`${T.collection}${collection}`}</span> : null}
        {text(source.doc_id) ? <span>{`${T.document}${text(source.doc_id)}`}</span> : null}
        {text(source.query) ? <span>{`${T.query}${text(source.query).slice(0, 80)}`}</span> : null}
      </div>
      {text(source.why) ? <p className="qz-debug__text">{text(source.why)}</p> : null}
      {text(source.preview) ? <p className="qz-debug__preview">{text(source.preview)}</p> : null}
      {url ? (
        <button type="button" className="qz-debug__link" onClick={() => openSource(url)}>
          <ExternalLink size={14} aria-hidden="true" />
          {T.openSource}
        </button>
      ) : null}
    </li>
  );
}

export function SourcesTab({ groups, filter }: { groups: SourceGroup[]; filter: string }) {
  if (!groups.length) return <TabEmpty filter={filter} />;
  return (
    <div className="qz-debug__tab">
      {groups.map((group, index) => (
        <section key={group.anchor} className="qz-debug__group" data-debug-group={group.anchor}>
          <div className="qz-debug__row-head">
            <h3 className="qz-debug__card-title">{group.title || `${T.groupFallback}${index + 1}`}</h3>
            <Chip>{group.count}</Chip>
          </div>
          {group.text ? <p className="qz-debug__muted">{group.text}</p> : null}
          <ol className="qz-debug__cards">
            {group.sources.map((source, at) => (
              <SourceCard key={at} source={source} position={at + 1} />
            ))}
          </ol>
        </section>
      ))}
    </div>
  );
}

export function ToolsTab({ tools, filter }: { tools: AnyRecord[]; filter: string }) {
  if (!tools.length) return <TabEmpty filter={filter} />;
  return (
    <ol className="qz-debug__tab qz-debug__cards">
      {tools.map((tool, index) => {
        const progress = Number(tool.progress);
        const hasProgress = tool.progress !== null && tool.progress !== undefined && tool.progress !== '';
        return (
          <li key={index} className="qz-debug__card">
            <div className="qz-debug__row-head">
              <span className="qz-debug__row-title">
                {firstText(tool.display_title, tool.tool_code, tool.handler_ref, tool.title, tool.event_type) ||
                  T.toolFallback}
              </span>
              <StatusText status={firstText(tool.status_label, tool.status)} />
            </div>
            <div className="qz-debug__meta-line qz-debug__mono">
              {text(tool.handler_type) ? <span>{text(tool.handler_type)}</span> : null}
              {text(tool.handler_ref) ? <span>{text(tool.handler_ref)}</span> : null}
              {hasProgress && Number.isFinite(progress) ? <span>{`${progress}%`}</span> : null}
              {text(tool.artifact_id) ? <span>{`${T.artifactNo}${text(tool.artifact_id)}`}</span> : null}
            </div>
            {firstText(tool.operator_text, tool.summary) ? (
              <p className="qz-debug__text">{firstText(tool.operator_text, tool.summary)}</p>
            ) : null}
          </li>
        );
      })}
    </ol>
  );
}

export function DeliveryTab({ items, filter }: { items: AnyRecord[]; filter: string }) {
  if (!items.length) return <TabEmpty filter={filter} />;
  return (
    <ol className="qz-debug__tab qz-debug__cards">
      {items.map((item, index) => (
        <li key={index} className="qz-debug__card">
          <div className="qz-debug__row-head">
            <span className="qz-debug__row-title">{firstText(item.title, item.event_type) || T.deliveryFallback}</span>
            <StatusText status={item.status} />
          </div>
          <div className="qz-debug__meta-line qz-debug__mono">
            {text(item.draft_id) ? <span>{`${T.draftNo}${text(item.draft_id)}`}</span> : null}
            {text(item.chat_message_id) ? <span>{`${T.chatMessageNo}${text(item.chat_message_id)}`}</span> : null}
            {text(item.channels_message_id) ? <span>{`${T.channelsNo}${text(item.channels_message_id)}`}</span> : null}
            {text(item.created_at) ? <span>{text(item.created_at)}</span> : null}
          </div>
          {text(item.summary) ? <p className="qz-debug__text">{text(item.summary)}</p> : null}
        </li>
      ))}
    </ol>
  );
}

function GenerationCard({ generation }: { generation: AnyRecord }) {
  const details = (Array.isArray(generation.details) ? generation.details : []).map(text).filter(Boolean);
  return (
    <section className="qz-debug__card">
      <div className="qz-debug__row-head">
        <h3 className="qz-debug__card-title">{text(generation.title) || T.generationFallback}</h3>
        {text(generation.model) ? <Chip>{text(generation.model)}</Chip> : null}
      </div>
      {text(generation.text) ? <p className="qz-debug__text">{text(generation.text)}</p> : null}
      <div className="qz-debug__meta-line">
        {text(generation.provider) ? <span>{`${T.provider}${text(generation.provider)}`}</span> : null}
        {text(generation.gateway_url) ? <span>{`${T.gateway}${text(generation.gateway_url)}`}</span> : null}
        <span>{generation.streaming === true ? T.streaming : T.nonStreaming}</span>
        {text(generation.prompt_artifact_id) ? (
          <span>{`${T.promptArtifactNo}${text(generation.prompt_artifact_id)}`}</span>
        ) : null}
      </div>
      {details.length ? (
        <ul className="qz-debug__details">
          {details.map((detail, index) => (
            <li key={index}>{detail}</li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}

export interface GenerationProps {
  generation: AnyRecord | null;
  filtered: FilteredView;
  filter: string;
  artifacts: ArtifactStates;
  onLoadArtifact: (artifact: AnyRecord) => void;
}

export function GenerationTab({ generation, filtered, filter, artifacts, onLoadArtifact }: GenerationProps) {
  const showCard = !!generation && filtered.generationMatches;
  if (!showCard && !filtered.artifacts.length) return <TabEmpty filter={filter} />;
  return (
    <div className="qz-debug__tab">
      {showCard && generation ? <GenerationCard generation={generation} /> : null}
      {filtered.artifacts.length ? (
        <ol className="qz-debug__cards">
          {filtered.artifacts.map((artifact, index) => (
            <ArtifactCard
              key={`${text(artifact.id) || 'a'}:${index}`}
              artifact={artifact}
              state={artifacts.get(text(artifact.id))}
              onLoad={() => onLoadArtifact(artifact)}
            />
          ))}
        </ol>
      ) : null}
    </div>
  );
}
