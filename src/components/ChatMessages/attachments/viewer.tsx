// The media viewer of an attachment block: mounted once first opened, then kept for its closing.
import { useCallback, useState } from 'react';
import { MediaViewer, type MediaSlide } from '../../MediaViewer';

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
    <MediaViewer index={state.index} isOpen={state.open} slides={state.slides} setIsOpen={setIsOpen} />
  ) : null;
  return { open, element };
}
