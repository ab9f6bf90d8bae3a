// The media viewer of an attachment block: its code loads when first opened, then it stays mounted for its closing.
import { lazy, Suspense, useCallback, useState } from 'react';
import type { MediaSlide } from '../../MediaViewer/slides';

const MediaViewer = lazy(() =>
  import('../../MediaViewer/MediaViewer').then((module) => ({ default: module.MediaViewer })),
);

interface ViewerState {
  slides: MediaSlide[];
  index: number;
  open: boolean;
}

export function useImageViewer() {
  const [state, setState] = useState<ViewerState | null>(null);
  const open = useCallback((slides: MediaSlide[], index: number) => {
    if (slides.length) setState({ slides, index: Math.max(0, Math.min(index, slides.length - 1)), open: true });
  }, []);
  const setIsOpen = useCallback((next: boolean) => setState((now) => (now ? { ...now, open: next } : now)), []);
  const element = state ? (
    <Suspense fallback={null}>
      <MediaViewer index={state.index} isOpen={state.open} slides={state.slides} setIsOpen={setIsOpen} />
    </Suspense>
  ) : null;
  return { open, element };
}
