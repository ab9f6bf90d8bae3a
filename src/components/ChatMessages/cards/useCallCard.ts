// The call card's loader bound to its element: the intersection observer (120 px around the viewport), window
// focus, the page shown again and the transcript edits of the call.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { fetchCallCard } from '../../../api/callCardApi';
import type { CallRecord } from '../../../api/decoders/callCard';
import { onCallTranscriptEdit } from './callCardFrames';
import { CallCardLoader, type CallCardSnapshot } from './callCardLoader';

const NEAR_VIEWPORT = '120px';

function documentVisible(): boolean {
  return typeof document === 'undefined' || document.visibilityState !== 'hidden';
}

export interface CallCardHandle extends CallCardSnapshot {
  retry: () => void;
}

export function useCallCard(call: CallRecord, elementRef: RefObject<HTMLElement | null>): CallCardHandle {
  const [snapshot, setSnapshot] = useState<CallCardSnapshot>({ status: 'idle', answer: null });
  const callRef = useRef(call);
  callRef.current = call;
  const loaderRef = useRef<CallCardLoader | null>(null);
  const id = call.id;

  useEffect(() => {
    const loader = new CallCardLoader(
      () => callRef.current,
      { fetchCard: fetchCallCard, documentVisible, now: Date.now },
      setSnapshot,
    );
    loaderRef.current = loader;
    const element = elementRef.current;
    let observer: IntersectionObserver | null = null;
    if (typeof IntersectionObserver === 'undefined' || !element) loader.setInView(true);
    else {
      observer = new IntersectionObserver((entries) => loader.setInView(entries.some((e) => e.isIntersecting)), {
        rootMargin: NEAR_VIEWPORT,
      });
      observer.observe(element);
    }
    const onFocus = () => loader.reload();
    const onVisibility = () => {
      if (documentVisible()) loader.reload();
    };
    window.addEventListener('focus', onFocus);
    document.addEventListener('visibilitychange', onVisibility);
    const stopFrames = onCallTranscriptEdit(id, () => loader.transcriptEdited());
    return () => {
      observer?.disconnect();
      window.removeEventListener('focus', onFocus);
      document.removeEventListener('visibilitychange', onVisibility);
      stopFrames();
      loader.dispose();
      loaderRef.current = null;
    };
  }, [id, elementRef]);

  return { ...snapshot, retry: () => loaderRef.current?.reload() };
}
