// The colour picker's style sheet, added to the document once (style element "qz-color-style") when the first
// picker mounts.
export const COLOR_STYLE_ID = 'qz-color-style';

const CHECKERBOARD =
  'repeating-conic-gradient(var(--qz-color-border-strong) 0% 25%, var(--qz-color-bg-surface) 0% 50%) 50% / 10px 10px';

const SHEET = `
.qz-color { display: flex; flex-direction: column; gap: 6px; min-width: 0; }
.qz-color__caption { font-size: 11px; font-weight: 600; letter-spacing: 0.04em; text-transform: uppercase;
  color: var(--qz-color-text-muted); }
.qz-color__row { display: flex; align-items: center; gap: 6px; min-width: 0; }
.qz-color__swatch { position: relative; flex: none; width: 36px; height: 36px; padding: 0; overflow: hidden;
  border: 1px solid var(--qz-color-border-strong); border-radius: var(--qz-radius-sm); background: ${CHECKERBOARD};
  cursor: pointer; }
.qz-color__swatch-fill { position: absolute; inset: 0; }
.qz-color__input { flex: 1 1 auto; min-width: 0; height: 36px; padding: 0 10px;
  border: 1px solid var(--qz-color-border-strong); border-radius: var(--qz-radius-sm);
  background: var(--qz-color-bg-surface); color: var(--qz-color-text-primary); font: inherit;
  font-size: var(--qz-font-size-sm); font-variant-numeric: tabular-nums; }
.qz-color__input::placeholder { color: var(--qz-color-text-muted); }
.qz-color__icon-btn { flex: none; display: inline-flex; align-items: center; justify-content: center;
  width: 32px; height: 36px; padding: 0; border: 1px solid transparent; border-radius: var(--qz-radius-sm);
  background: transparent; color: var(--qz-color-text-secondary); font-size: 18px; line-height: 1; cursor: pointer; }
.qz-color__icon-btn:hover { background: var(--qz-color-bg-muted); color: var(--qz-color-text-primary); }
.qz-color :is(button, input):focus-visible, .qz-color-pop :is(button, input, [tabindex]):focus-visible {
  outline: 2px solid var(--qz-focus-outline); outline-offset: 1px; }
.qz-color :is(button, input):disabled { opacity: var(--qz-opacity-disabled); cursor: not-allowed; }
.qz-color__recent { position: relative; }
.qz-color__flyout { position: absolute; z-index: 20; top: 100%; right: 0; display: none;
  padding: 8px; border: 1px solid var(--qz-color-border-default); border-radius: var(--qz-radius-md);
  background: var(--qz-color-bg-surface-elevated); box-shadow: var(--qz-shadow-md); }
.qz-color__recent:hover .qz-color__flyout, .qz-color__recent:focus-within .qz-color__flyout { display: block; }
.qz-color__flyout-title { margin: 0 0 6px; font-size: 12px; color: var(--qz-color-text-muted); }
.qz-color__chips { display: grid; grid-template-columns: repeat(4, 24px); gap: 6px; }
.qz-color__chip { position: relative; width: 24px; height: 24px; padding: 0; overflow: hidden;
  border: 1px solid var(--qz-color-border-strong); border-radius: 6px; background: ${CHECKERBOARD}; cursor: pointer; }
.qz-ui-popover.qz-color-pop-layer { width: auto; padding: 12px; }
.qz-color-pop { width: 244px; display: flex; flex-direction: column; gap: 10px; color: var(--qz-color-text-primary); }
.qz-color-pop__planes { display: flex; gap: 10px; }
.qz-color-pop__square { position: relative; width: 210px; height: 132px; flex: none; border-radius: 6px;
  cursor: crosshair; touch-action: none;
  background-image: linear-gradient(to top, #000, transparent), linear-gradient(to right, #fff, transparent); }
.qz-color-pop__cursor { position: absolute; width: 12px; height: 12px; margin: -6px 0 0 -6px; border-radius: 50%;
  border: 2px solid #fff; box-shadow: 0 0 0 1px rgba(0, 0, 0, 0.6); pointer-events: none; }
.qz-color-pop__hue { position: relative; width: 22px; height: 132px; flex: none; border-radius: 6px;
  cursor: ns-resize; touch-action: none;
  background: linear-gradient(to bottom, #f00 0%, #ff0 17%, #0f0 33%, #0ff 50%, #00f 67%, #f0f 83%, #f00 100%); }
.qz-color-pop__hue-mark { position: absolute; left: -2px; right: -2px; height: 4px; margin-top: -2px;
  border-radius: 2px; background: #fff; box-shadow: 0 0 0 1px rgba(0, 0, 0, 0.6); pointer-events: none; }
.qz-color-pop__preview { display: flex; height: 22px; overflow: hidden; border-radius: 6px;
  border: 1px solid var(--qz-color-border-strong); background: ${CHECKERBOARD}; }
.qz-color-pop__preview > span { flex: 1; }
.qz-color-pop__alpha { display: flex; align-items: center; gap: 8px; font-size: 12px; color: var(--qz-color-text-secondary); }
.qz-color-pop__track { position: relative; flex: 1; height: 14px; border-radius: 7px; cursor: ew-resize;
  touch-action: none; background: ${CHECKERBOARD}; }
.qz-color-pop__track-fill { position: absolute; inset: 0; border-radius: 7px; }
.qz-color-pop__track-mark { position: absolute; top: -2px; bottom: -2px; width: 6px; margin-left: -3px;
  border-radius: 3px; background: #fff; box-shadow: 0 0 0 1px rgba(0, 0, 0, 0.6); pointer-events: none; }
.qz-color-pop__percent { width: 38px; text-align: right; font-variant-numeric: tabular-nums; }
.qz-color-pop__fields { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1.3fr); gap: 8px; }
.qz-color-pop__field { display: flex; flex-direction: column; gap: 3px; font-size: 11px; color: var(--qz-color-text-muted); }
.qz-color-pop__field input { width: 100%; height: 30px; min-width: 0; padding: 0 8px; border: 1px solid var(--qz-color-border-strong);
  border-radius: var(--qz-radius-sm); background: var(--qz-color-bg-surface); color: var(--qz-color-text-primary);
  font: inherit; font-size: 12px; font-variant-numeric: tabular-nums; }
.qz-color-pop__footer { display: flex; justify-content: flex-end; gap: 6px; }
.qz-color-pop__footer button { min-width: 40px; height: 30px; padding: 0 12px; border-radius: var(--qz-radius-sm);
  border: 1px solid var(--qz-color-border-strong); background: var(--qz-color-bg-surface);
  color: var(--qz-color-text-primary); font: inherit; font-size: 13px; cursor: pointer; }
.qz-color-pop__footer .qz-color-pop__ok { border-color: var(--qz-color-action-primary);
  background: var(--qz-color-action-primary); color: var(--qz-color-action-primary-text); }
`;

/** Adds the style element once per document. */
export function ensureColorStyle(doc: Document | undefined = typeof document === 'undefined' ? undefined : document) {
  if (!doc || doc.getElementById(COLOR_STYLE_ID)) return;
  const element = doc.createElement('style');
  element.id = COLOR_STYLE_ID;
  element.textContent = SHEET;
  doc.head.appendChild(element);
}
