// Cards, artifacts and result bundles: what each block shows, from its fields. Addresses come out checked
// (`richSafeUrl`); images only from the backend's origin.
import type { AnyRecord } from '../../../api/records';
import { numberAt, recordsAt, textAt, textOf, type RichBlock } from '../../../api/decoders/richMessage';
import { firstToneOf, type StatusPill } from './progressModel';
import { firstSafeUrl, richImageUrl, type ResolveBackend } from './safeUrl';
import { RICH_TEXTS as T } from './texts';

export interface LinkTools {
  resolve: ResolveBackend;
  backendBase: string;
}

export const CARD_KINDS: ReadonlySet<string> = new Set([
  'card',
  'status_block',
  'approval_card',
  'invoice_card',
  'transaction_list',
  'product_grid',
]);
export const MAX_CARD_FIELDS = 12;

export interface CardField {
  label: string;
  value: string;
}

export interface CardView {
  title: string;
  subtitle: string;
  price: string;
  status: string;
  fields: CardField[];
  objectRef: string;
  /** Object cards: the type, the image address and the badge shown without an image. */
  object: { type: string; image: string; badge: string } | null;
}

export function cardFieldsOf(fields: AnyRecord): CardField[] {
  return recordsAt(fields, ['fields'], MAX_CARD_FIELDS).map((field) => ({
    label: textAt(field, ['label', 'key']),
    value: textOf(field.value ?? field.amount),
  }));
}

export function cardViewOf(block: RichBlock, tools: LinkTools): CardView {
  const fields = block.fields;
  const objectRef = textAt(fields, ['object_ref', 'objectRef', 'uuid']);
  const type = textAt(fields, ['object_type', 'objectType', 'type_code', 'typeCode']);
  const isObject = objectRef !== '' || type !== '' || block.id.startsWith('object_');
  const status =
    textAt(fields, ['status.label', 'status_label']) || (typeof fields.status === 'string' ? fields.status.trim() : '');
  const imageSource = textAt(fields, ['image.url', 'image.src', 'image_url', 'imageUrl']);
  return {
    title: block.title,
    subtitle: textAt(fields, ['subtitle']),
    price: textAt(fields, ['price']),
    status,
    fields: cardFieldsOf(fields),
    objectRef,
    object: isObject
      ? {
          type: type || T.objectDefault,
          image: richImageUrl(imageSource, tools.resolve, tools.backendBase),
          badge: type ? type.slice(0, 2).toUpperCase() : T.objectBadge,
        }
      : null,
  };
}

// ---- artifacts -----------------------------------------------------------------------------------------------

export const ARTIFACT_KINDS: ReadonlySet<string> = new Set(['artifact', 'file']);

export interface ArtifactView {
  title: string;
  /** The address, else the reference, else "Artifact". */
  detail: string;
  url: string;
}

export function artifactViewOf(block: RichBlock, tools: LinkTools): ArtifactView {
  const fields = block.fields;
  const url = firstSafeUrl([fields.public_url, fields.url, fields.download_url], tools.resolve);
  const ref = textAt(fields, ['storage_ref', 'artifact_ref']);
  return { title: block.title, detail: url || ref || T.artifactDefault, url };
}

// ---- result bundles ------------------------------------------------------------------------------------------

const MAX_BUNDLE_METRICS = 8;
const MAX_PREVIEWS = 4;
const MAX_ARTIFACTS = 10;

/** "512 B", "1.5 KB", "12 MB": one decimal below 10, none from 10. */
export function sizeText(value: unknown): string {
  const bytes = typeof value === 'number' ? value : Number(textOf(value).trim() || NaN);
  if (!Number.isFinite(bytes) || bytes < 0) return '';
  if (bytes < 1024) return `${Math.round(bytes)} B`;
  const units = ['KB', 'MB', 'GB'];
  let amount = bytes / 1024;
  let unit = 0;
  while (amount >= 1024 && unit < units.length - 1) {
    amount /= 1024;
    unit += 1;
  }
  const text = amount < 10 ? amount.toFixed(1) : String(Math.round(amount));
  return `${text} ${units[unit]}`;
}

export interface BundleArtifact {
  title: string;
  meta: string;
  url: string;
  copyValue: string;
  icon: string;
}

export interface BundlePreview {
  badge: string;
  title: string;
  note: string;
}

export interface ResultBundleView {
  title: string;
  summary: string;
  status: StatusPill | null;
  metrics: CardField[];
  previews: BundlePreview[];
  artifacts: BundleArtifact[];
}

function previewNote(preview: AnyRecord, kind: string): string {
  const count = (keys: string[]) => numberAt(preview, keys);
  if (kind === 'table') {
    const rows = count(['rows_count', 'rows', 'count']);
    return rows === undefined ? T.previewTable : T.previewRows(rows);
  }
  if (kind === 'chart') {
    const points = count(['points_count', 'points', 'count']);
    const parts = [textAt(preview, ['chart_type', 'type_label']), points === undefined ? '' : T.previewPoints(points)];
    return parts.filter(Boolean).join(' · ') || T.previewChart;
  }
  if (kind === 'metrics' || kind === 'metric_grid') {
    const metrics = count(['metrics_count', 'count']);
    return metrics === undefined ? T.previewMetricsWord : T.previewMetrics(metrics);
  }
  return textAt(preview, ['meta', 'description', 'type']);
}

function bundleArtifactOf(artifact: AnyRecord, tools: LinkTools): BundleArtifact {
  const kind = textAt(artifact, ['kind']);
  const url = firstSafeUrl(
    [artifact.public_url, artifact.download_url, artifact.url, artifact.file_url],
    tools.resolve,
  );
  const copyValue = textAt(artifact, ['copy_value', 'copy_text']);
  const meta = [
    textAt(artifact, ['filename']),
    textAt(artifact, ['mime_type', 'mime', 'kind']),
    sizeText(artifact.size_bytes ?? artifact.bytes),
    textAt(artifact, ['artifact_ref', 'storage_ref']),
  ];
  return {
    title: textAt(artifact, ['title', 'filename', 'name', 'kind']) || T.artifactFileDefault,
    meta: meta.filter(Boolean).join(' · '),
    url,
    copyValue,
    icon: copyValue && !url ? T.copyIcon : kind.slice(0, 4).toUpperCase() || T.fileIcon,
  };
}

export function resultBundleOf(block: RichBlock, tools: LinkTools): ResultBundleView {
  const fields = block.fields;
  const statusLabel = textAt(fields, ['status.label', 'status.code', 'status_label']);
  return {
    title: block.ownTitle || T.resultDefault,
    summary: textAt(fields, ['summary', 'subtitle', 'description']),
    status: statusLabel
      ? { label: statusLabel, tone: firstToneOf(textAt(fields, ['status.tone']), textAt(fields, ['status.code'])) }
      : null,
    metrics: recordsAt(fields, ['metrics'], MAX_BUNDLE_METRICS).map((metric, index) => ({
      label: textAt(metric, ['label', 'key']) || T.metricDefault(index + 1),
      value: textOf(metric.value ?? metric.current ?? metric.total),
    })),
    previews: recordsAt(fields, ['previews'], MAX_PREVIEWS).map((preview) => {
      const kind = textAt(preview, ['type', 'kind']).toLowerCase();
      return {
        badge: kind || T.previewBadge,
        title: textAt(preview, ['title', 'label']) || T.previewDefault,
        note: previewNote(preview, kind),
      };
    }),
    artifacts: recordsAt(fields, ['artifacts'], MAX_ARTIFACTS).map((artifact) => bundleArtifactOf(artifact, tools)),
  };
}
