// Cards, artifacts and result bundles. Links open through `openRichLink` (the shared safe-link check and the
// host's opener); the page itself never follows them.
import { useMemo, useState } from 'react';
import type { RichBlock } from '../../../api/decoders/richMessage';
import { copyTextToClipboard } from '../../../desktop/files';
import { cn } from '../../../tolvane/ui';
import { textAt } from '../../../api/decoders/richMessage';
import { LiveObjectView } from '../../Objects/LiveObjectView';
import { artifactViewOf, cardViewOf, resultBundleOf, type BundleArtifact, type CardView } from './cardModel';
import { firstToneOf } from './progressModel';
import { BlockHead, FieldRows, Pill, RichLink } from './RichParts';
import { linkTools } from './richLinks';
import { RICH_TEXTS as T } from './texts';

function CardHead({ view }: { view: CardView }) {
  const pill = view.status ? { label: view.status, tone: firstToneOf(view.status) } : null;
  if (!view.object) return <BlockHead title={view.title} pill={pill} />;
  return (
    <div className="qz-rich-card__object">
      {view.object.image ? (
        <img className="qz-rich-card__image" src={view.object.image} alt="" width={40} height={40} loading="lazy" />
      ) : (
        <span className="qz-rich-card__badge" aria-hidden="true">
          {view.object.badge}
        </span>
      )}
      <span className="qz-rich-card__main">
        <span className="qz-rich-card__type">{view.object.type}</span>
        <span className="qz-rich-block__title">{view.title}</span>
      </span>
      <Pill status={pill} />
    </div>
  );
}

export function CardBlock({ block }: { block: RichBlock }) {
  const view = useMemo(() => cardViewOf(block, linkTools()), [block]);
  const objectCard = view.object !== null && view.objectRef !== '';
  if (objectCard) {
    // An object card with a reference follows the object itself (the object service's live view).
    return (
      <div
        className="qz-rich-card qz-rich-card--live"
        data-qz-chat-object-card="1"
        data-qz-object-ref={view.objectRef}
        data-qz-object-no-scan="1"
      >
        <LiveObjectView objectRef={view.objectRef} viewMode={textAt(block.fields, ['view_mode', 'viewMode'])} />
      </div>
    );
  }
  return (
    <div
      className={cn('qz-rich-card', view.object && 'qz-rich-card--object')}
      data-qz-chat-object-card={objectCard ? '1' : undefined}
      data-qz-object-ref={objectCard ? view.objectRef : undefined}
      data-qz-object-no-scan={objectCard ? '1' : undefined}
    >
      <CardHead view={view} />
      {view.subtitle ? <div className="qz-rich-block__subtitle">{view.subtitle}</div> : null}
      {view.price ? <div className="qz-rich-card__price">{view.price}</div> : null}
      <FieldRows fields={view.fields} />
      {view.objectRef ? <div className="qz-rich-card__ref">{view.objectRef}</div> : null}
    </div>
  );
}

export function ArtifactBlock({ block }: { block: RichBlock }) {
  const view = useMemo(() => artifactViewOf(block, linkTools()), [block]);
  return (
    <div className="qz-rich-artifact">
      <BlockHead title={view.title} />
      <div className="qz-rich-artifact__row">
        <span className="qz-rich-artifact__detail">{view.detail}</span>
        {view.url ? <RichLink url={view.url} label={T.open} /> : null}
      </div>
    </div>
  );
}

function CopyButton({ value }: { value: string }) {
  const [status, setStatus] = useState<{ ok: boolean; text: string } | null>(null);
  const copy = () => {
    void copyTextToClipboard(value).then((done) =>
      setStatus(done ? { ok: true, text: T.copied } : { ok: false, text: T.copyFailed }),
    );
  };
  return (
    <>
      <button type="button" className="qz-rich-action__button qz-rich-action__button--state" onClick={copy}>
        {T.copy}
      </button>
      {status ? (
        <span className={cn('qz-rich-action__status', !status.ok && 'qz-rich-action__status--failed')} role="status">
          {status.text}
        </span>
      ) : null}
    </>
  );
}

function BundleArtifactRow({ artifact }: { artifact: BundleArtifact }) {
  return (
    <li className="qz-rich-bundle__artifact">
      <span className="qz-rich-bundle__icon" aria-hidden="true">
        {artifact.icon}
      </span>
      <span className="qz-rich-bundle__main">
        <span className="qz-rich-bundle__name">{artifact.title}</span>
        {artifact.meta ? <span className="qz-rich-bundle__meta">{artifact.meta}</span> : null}
      </span>
      <span className="qz-rich-bundle__links">
        {artifact.url ? <RichLink url={artifact.url} label={T.open} /> : null}
        {artifact.url ? <RichLink url={artifact.url} label={T.download} download={artifact.title} /> : null}
        {artifact.copyValue ? <CopyButton value={artifact.copyValue} /> : null}
      </span>
    </li>
  );
}

export function ResultBundleBlock({ block }: { block: RichBlock }) {
  const view = useMemo(() => resultBundleOf(block, linkTools()), [block]);
  return (
    <div className="qz-rich-bundle">
      <BlockHead title={view.title} pill={view.status} />
      {view.summary ? <div className="qz-rich-block__subtitle">{view.summary}</div> : null}
      {view.metrics.length > 0 ? (
        <dl className="qz-rich-metrics__grid">
          {view.metrics.map((metric, index) => (
            <div key={index} className="qz-rich-metric">
              <dt className="qz-rich-metric__label">{metric.label}</dt>
              <dd className="qz-rich-metric__value">{metric.value}</dd>
            </div>
          ))}
        </dl>
      ) : null}
      {view.previews.length > 0 ? (
        <ul className="qz-rich-bundle__previews">
          {view.previews.map((preview, index) => (
            <li key={index} className="qz-rich-bundle__preview">
              <span className="qz-rich-bundle__badge">{preview.badge}</span>
              <span className="qz-rich-bundle__name">{preview.title}</span>
              {preview.note ? <span className="qz-rich-bundle__meta">{preview.note}</span> : null}
            </li>
          ))}
        </ul>
      ) : null}
      {view.artifacts.length > 0 ? (
        <ul className="qz-rich-bundle__artifacts">
          {view.artifacts.map((artifact, index) => (
            <BundleArtifactRow key={index} artifact={artifact} />
          ))}
        </ul>
      ) : null}
    </div>
  );
}
