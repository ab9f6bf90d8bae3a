// What jsdom lacks and the Radix primitives or framer-motion touch. Imported by the kit's tests only.
import { MotionGlobalConfig } from 'framer-motion';

MotionGlobalConfig.skipAnimations = true;

class ResizeObserverStub {
  observe() {}
  unobserve() {}
  disconnect() {}
}

const globals = globalThis as unknown as Record<string, unknown>;
if (!globals.ResizeObserver) globals.ResizeObserver = ResizeObserverStub;

const proto = Element.prototype as unknown as Record<string, unknown>;
if (!proto.hasPointerCapture) proto.hasPointerCapture = () => false;
if (!proto.releasePointerCapture) proto.releasePointerCapture = () => {};
if (!proto.setPointerCapture) proto.setPointerCapture = () => {};
if (!proto.scrollIntoView) proto.scrollIntoView = () => {};

// jsdom lays nothing out: give every element a box inside the window, so floating content is not taken for
// content whose anchor scrolled away.
Element.prototype.getBoundingClientRect = function getBoundingClientRect() {
  return DOMRect.fromRect({ x: 100, y: 100, width: 240, height: 40 });
};
for (const [name, value] of [
  ['clientWidth', 1024],
  ['clientHeight', 768],
] as const) {
  Object.defineProperty(document.documentElement, name, { configurable: true, get: () => value });
}
