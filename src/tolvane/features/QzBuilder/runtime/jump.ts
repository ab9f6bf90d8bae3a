// Bringing a field into view: its tabs become active, then it is highlighted, scrolled to and focused.
const FOCUSABLE = 'input, textarea, select, button, [tabindex]:not([tabindex="-1"])';

function afterTwoFrames(run: () => void): void {
  if (typeof requestAnimationFrame !== 'function') {
    run();
    return;
  }
  requestAnimationFrame(() => requestAnimationFrame(run));
}

export function revealField(container: HTMLElement | null, nodeId: string, key: string): void {
  const focusedBefore = typeof document === 'undefined' ? null : document.activeElement;
  afterTwoFrames(() => {
    if (!container) return;
    const candidates = [...container.querySelectorAll<HTMLElement>('[data-qz-node-id]')].filter(
      (element) => element.dataset.qzNodeId === nodeId,
    );
    const element = candidates.find((candidate) => candidate.dataset.qzPathKey === key) ?? candidates[0];
    if (!element) return;
    element.classList.add('qz-rt-attn');
    window.setTimeout(() => element.classList.remove('qz-rt-attn'), 1200);
    // The user went on meanwhile (another control has the focus): the jump does not pull them back.
    if (document.activeElement !== focusedBefore) return;
    element.scrollIntoView?.({ behavior: 'smooth', block: 'center' });
    element.querySelector<HTMLElement>(FOCUSABLE)?.focus({ preventScroll: true });
  });
}
