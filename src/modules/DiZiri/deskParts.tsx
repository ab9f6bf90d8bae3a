// Small pieces the module's views share: the status badge, the service-level text and the notice box.
import { Loader2 } from 'lucide-react';
import type { DeskSla } from '../../api/decoders/desk';
import { slaBadge, stateBadge } from './deskModel';

export function StateBadge({ state }: { state: string }) {
  const badge = stateBadge(state);
  return <span className={`qz-desk-badge qz-desk-badge--${badge.tone}`}>{badge.label}</span>;
}

export function SlaText({ sla, state }: { sla: DeskSla | null; state: string }) {
  const badge = slaBadge(sla, state);
  if (!badge) return null;
  return <span className={`qz-desk-sla qz-desk-sla--${badge.tone}`}>{badge.text}</span>;
}

export function DeskNoticeBox({ success, error }: { success: string; error: string }) {
  return (
    <>
      {success ? (
        <p className="qz-desk-notice qz-desk-notice--success" role="status">
          {success}
        </p>
      ) : null}
      {error ? (
        <p className="qz-desk-notice qz-desk-notice--error" role="alert">
          {error}
        </p>
      ) : null}
    </>
  );
}

export function DeskSpinner({ size = 14 }: { size?: number }) {
  return <Loader2 className="qz-desk-spinner" size={size} aria-hidden="true" />;
}
