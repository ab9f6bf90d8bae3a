// The pieces a pin is drawn with in the bar and in its list: the rail of dots, the thumbnail and the text lines.
import { FileText, Loader2, PinOff } from 'lucide-react';
import type { CSSProperties } from 'react';
import type { PinnedMessage } from '../../api/decoders/pinnedMessages';
import { safeExternalUrl, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { resolveApiUrl } from '../../platform/runtime/chatRuntime';
import { pinDateText, railOf, type Rail } from './pinsModel';
import { PINS_TEXTS } from './pinsTexts';

function Dots({ count, active }: { count: number; active?: number }) {
  return (
    <>
      {Array.from({ length: count }, (_, index) => (
        <span
          key={index}
          className={index === active ? 'qz-pins-rail__dot qz-pins-rail__dot--active' : 'qz-pins-rail__dot'}
        />
      ))}
    </>
  );
}

export function PinRail({ count, shownIndex }: { count: number; shownIndex: number }) {
  const rail: Rail = railOf(count, shownIndex);
  if (rail.kind === 'line') return <span className="qz-pins-rail qz-pins-rail--line" aria-hidden="true" />;
  if (rail.kind === 'dots') {
    return (
      <span className="qz-pins-rail" aria-hidden="true" data-rail-active={rail.active}>
        <Dots count={rail.count} active={rail.active} />
      </span>
    );
  }
  const style = { '--qz-pins-track': `${rail.trackOffset}px`, '--qz-pins-marker': `${rail.markerTop}px` };
  return (
    <span
      className="qz-pins-rail qz-pins-rail--window"
      aria-hidden="true"
      style={style as CSSProperties}
      data-rail-track={rail.trackOffset}
      data-rail-marker={rail.markerTop}
    >
      <span className="qz-pins-rail__track">
        <Dots count={rail.count * 3} />
      </span>
      <span className="qz-pins-rail__marker" />
    </span>
  );
}

/** The thumbnail's address when it can be shown (an http(s) address on the backend or elsewhere). */
export function pinThumbSource(pin: PinnedMessage): string | null {
  if (!pin.thumbUrl) return null;
  return safeExternalUrl(resolveApiUrl(pin.thumbUrl), { schemes: WEB_LINK_SCHEMES });
}

export function PinThumb({ pin }: { pin: PinnedMessage }) {
  const source = pinThumbSource(pin);
  if (source && pin.thumbIsImage) {
    return (
      <span className="qz-pins-thumb">
        <img src={source} alt="" loading="lazy" referrerPolicy="no-referrer" />
      </span>
    );
  }
  if (source) {
    return (
      <span className="qz-pins-thumb qz-pins-thumb--file" aria-hidden="true">
        <FileText size={18} strokeWidth={1.8} />
      </span>
    );
  }
  if (pin.hasFiles) {
    return (
      <span className="qz-pins-thumb qz-pins-thumb--file" aria-hidden="true">
        {PINS_TEXTS.file}
      </span>
    );
  }
  return null;
}

export function PinLines({ pin }: { pin: PinnedMessage }) {
  const date = pinDateText(pin);
  return (
    <span className="qz-pins-lines">
      <span className="qz-pins-lines__head">
        <span className="qz-pins-lines__title">{PINS_TEXTS.title}</span>
        {date ? <span className="qz-pins-lines__date">{date}</span> : null}
      </span>
      <span className="qz-pins-lines__preview">{pin.preview}</span>
    </span>
  );
}

export function UnpinButton({
  pin,
  busy,
  disabled = false,
  tabIndex,
  onUnpin,
}: {
  pin: PinnedMessage;
  busy: boolean;
  disabled?: boolean;
  tabIndex?: number;
  onUnpin: (pin: PinnedMessage) => void;
}) {
  return (
    <button
      type="button"
      className="qz-pins-bar__icon"
      aria-label={PINS_TEXTS.unpin}
      title={PINS_TEXTS.unpin}
      disabled={busy || disabled}
      aria-busy={busy || undefined}
      tabIndex={tabIndex}
      onClick={() => onUnpin(pin)}
    >
      {busy ? (
        <Loader2 className="qz-pins-spin" size={16} aria-hidden="true" />
      ) : (
        <PinOff size={16} aria-hidden="true" />
      )}
    </button>
  );
}
