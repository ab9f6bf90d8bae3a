// The colour picker's editor: the saturation-value square, the hue strip, the alpha track, the hex and RGB
// fields. It edits its own HSV state; "OK" hands the colour back, "×" clears.
import { useState, type KeyboardEvent, type PointerEvent } from 'react';
import {
  formatColor,
  hexText,
  hsvToRgb,
  parseColor,
  parseRgbText,
  rgbText,
  rgbToHsv,
  type Hsva,
  type Rgba,
} from './colorValue';
import { FIELD_TEXTS } from './texts';

const T = FIELD_TEXTS.color;
const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

/** Pointer dragging over an element, reported as the position inside it (0-1 on each axis). */
function dragHandlers(onPoint: (x: number, y: number) => void) {
  const report = (event: PointerEvent<HTMLDivElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    onPoint(
      clamp01((event.clientX - box.left) / (box.width || 1)),
      clamp01((event.clientY - box.top) / (box.height || 1)),
    );
  };
  return {
    onPointerDown: (event: PointerEvent<HTMLDivElement>) => {
      event.currentTarget.setPointerCapture?.(event.pointerId);
      report(event);
    },
    onPointerMove: (event: PointerEvent<HTMLDivElement>) => {
      if (event.currentTarget.hasPointerCapture?.(event.pointerId)) report(event);
    },
  };
}

/** Arrow keys nudge a slider: a step, or ten with Shift. */
function arrowStep(event: KeyboardEvent, horizontal: boolean): number {
  const forward = horizontal ? ['ArrowRight', 'ArrowUp'] : ['ArrowDown'];
  const back = horizontal ? ['ArrowLeft', 'ArrowDown'] : ['ArrowUp'];
  const size = event.shiftKey ? 10 : 1;
  if (forward.includes(event.key)) return size;
  if (back.includes(event.key)) return -size;
  return 0;
}

export interface ColorPopoverProps {
  initial: Rgba;
  onApply: (color: string) => void;
  onClear: () => void;
}

export function ColorPopover({ initial, onApply, onClear }: ColorPopoverProps) {
  const [hsv, setHsv] = useState<Hsva>(() => rgbToHsv(initial));
  // A colour loaded or typed keeps its exact channels until the square, strip or track move it (whole-degree
  // hues would otherwise shift it by a step).
  const [exact, setExact] = useState<Rgba | null>(initial);
  const rgb = exact ?? hsvToRgb(hsv);
  const load = (color: Rgba) => {
    setExact(color);
    setHsv(rgbToHsv(color));
  };
  const [hexDraft, setHexDraft] = useState<string | null>(null);
  const [rgbDraft, setRgbDraft] = useState<string | null>(null);
  const update = (next: Partial<Hsva>) => {
    setHexDraft(null);
    setRgbDraft(null);
    setExact(null);
    setHsv((before) => ({ ...before, ...next }));
  };
  const hueColor = formatColor(hsvToRgb({ h: hsv.h, s: 1, v: 1, a: 1 }));
  const opaque = formatColor({ ...rgb, a: 1 });
  const initialColor = formatColor(initial);
  const alphaPercent = Math.round(hsv.a * 100);

  const square = dragHandlers((x, y) => update({ s: x, v: 1 - y }));
  const hue = dragHandlers((_x, y) => update({ h: Math.round(y * 360) }));
  const alpha = dragHandlers((x) => update({ a: Math.round(x * 100) / 100 }));

  const squareKeys = (event: KeyboardEvent<HTMLDivElement>) => {
    const across = arrowStep(event, true);
    const vertical = event.key === 'ArrowUp' || event.key === 'ArrowDown';
    if (!across) return;
    event.preventDefault();
    if (vertical) update({ v: clamp01(hsv.v + across / 100) });
    else update({ s: clamp01(hsv.s + across / 100) });
  };

  return (
    <div className="qz-color-pop" role="group" aria-label={T.dialog}>
      <div className="qz-color-pop__planes">
        <div
          className="qz-color-pop__square"
          style={{ backgroundColor: hueColor }}
          role="slider"
          tabIndex={0}
          aria-label={T.square}
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={Math.round(hsv.s * 100)}
          aria-valuetext={`${Math.round(hsv.s * 100)} %, ${Math.round(hsv.v * 100)} %`}
          onKeyDown={squareKeys}
          {...square}
        >
          <span className="qz-color-pop__cursor" style={{ left: `${hsv.s * 100}%`, top: `${(1 - hsv.v) * 100}%` }} />
        </div>
        <div
          className="qz-color-pop__hue"
          role="slider"
          tabIndex={0}
          aria-label={T.hue}
          aria-orientation="vertical"
          aria-valuemin={0}
          aria-valuemax={360}
          aria-valuenow={hsv.h}
          onKeyDown={(event) => {
            const step = arrowStep(event, false);
            if (!step) return;
            event.preventDefault();
            update({ h: Math.min(360, Math.max(0, hsv.h + step)) });
          }}
          {...hue}
        >
          <span className="qz-color-pop__hue-mark" style={{ top: `${(hsv.h / 360) * 100}%` }} />
        </div>
      </div>
      <div className="qz-color-pop__preview">
        <span title={T.current} style={{ background: initialColor }} />
        <span title={T.next} style={{ background: formatColor(rgb) }} />
      </div>
      <div className="qz-color-pop__alpha">
        <span aria-hidden="true">{T.alpha}</span>
        <div
          className="qz-color-pop__track"
          role="slider"
          tabIndex={0}
          aria-label={T.alphaTrack}
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={alphaPercent}
          onKeyDown={(event) => {
            const step = arrowStep(event, true);
            if (!step) return;
            event.preventDefault();
            update({ a: clamp01(Math.round(hsv.a * 100 + step) / 100) });
          }}
          {...alpha}
        >
          <span
            className="qz-color-pop__track-fill"
            style={{ background: `linear-gradient(to right, transparent, ${opaque})` }}
          />
          <span className="qz-color-pop__track-mark" style={{ left: `${hsv.a * 100}%` }} />
        </div>
        <span className="qz-color-pop__percent">{alphaPercent}%</span>
      </div>
      <div className="qz-color-pop__fields">
        <label className="qz-color-pop__field">
          {T.hex}
          <input
            maxLength={9}
            spellCheck={false}
            value={hexDraft ?? hexText(rgb)}
            onChange={(event) => {
              const text = event.currentTarget.value;
              const read = parseColor(text);
              if (read) load(read);
              setRgbDraft(null);
              setHexDraft(text);
            }}
            onBlur={() => setHexDraft(null)}
          />
        </label>
        <label className="qz-color-pop__field">
          {T.rgb}
          <input
            maxLength={20}
            spellCheck={false}
            value={rgbDraft ?? rgbText(rgb)}
            onChange={(event) => {
              const text = event.currentTarget.value;
              const read = parseRgbText(text);
              if (read) load(read);
              setHexDraft(null);
              setRgbDraft(text);
            }}
            onBlur={() => setRgbDraft(null)}
          />
        </label>
      </div>
      <div className="qz-color-pop__footer">
        <button type="button" title={T.clear} aria-label={T.clear} onClick={onClear}>
          {T.clearMark}
        </button>
        <button type="button" className="qz-color-pop__ok" title={T.apply} onClick={() => onApply(formatColor(rgb))}>
          {T.ok}
        </button>
      </div>
    </div>
  );
}
