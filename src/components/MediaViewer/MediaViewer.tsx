// The full-window image viewer: a slider of the slides with thumbnails and file actions on each image.
import { ChevronLeft, ChevronRight, X } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { resolveApiUrl } from '../../platform/runtime/chatRuntime';
import { ImageSurface } from './ImageSurface';
import type { MediaSlide } from './slides';
import { VIEWER_TEXTS } from './texts';
import { useDialogFocus } from './useDialogFocus';
import { clampIndex, indexFromScroll } from './viewerModel';
import './MediaViewer.css';

export interface MediaViewerProps {
  index: number;
  isOpen: boolean;
  slides: MediaSlide[];
  setIsOpen: (open: boolean) => void;
}

export function MediaViewer({ index, isOpen, slides, setIsOpen }: MediaViewerProps) {
  if (!isOpen || !slides.length || typeof document === 'undefined') return null;
  return createPortal(<ViewerDialog index={index} slides={slides} onClose={() => setIsOpen(false)} />, document.body);
}

/** How the slider last moved: by scrolling the strip, or by a control or thumbnail. */
type MoveKind = 'slide' | 'click';

const SCROLL_SETTLE_MS = 120;

function urlOf(...candidates: Array<string | undefined>): string {
  const found = candidates.find((value) => typeof value === 'string' && value.trim());
  return found ? resolveApiUrl(found) : '';
}

function altOf(slide: MediaSlide): string {
  const file = slide.file;
  for (const value of [file?.alt_text, file?.name]) if (typeof value === 'string' && value.trim()) return value;
  return VIEWER_TEXTS.imageAlt;
}

/** Closes on a click that lands on the backdrop or anything but an image, a button, a link or a menu. */
function isClosingClick(target: EventTarget | null): boolean {
  return !(target instanceof Element && target.closest('img, button, a, [role="menu"]'));
}

function useStrip(slideCount: number, start: number) {
  const stripRef = useRef<HTMLDivElement>(null);
  const [current, setCurrent] = useState(start);
  const [movedBy, setMovedBy] = useState<MoveKind>('slide');

  const slideElement = (at: number) => stripRef.current?.children.item(at) as HTMLElement | null | undefined;

  // On opening (and for a new start index) the strip jumps to the start slide without animation.
  useLayoutEffect(() => {
    const element = slideElement(start);
    if (element) stripRef.current?.scrollTo?.({ left: element.offsetLeft, behavior: 'instant' });
    setCurrent(start);
  }, [start]);

  const settle = useCallback(() => {
    const strip = stripRef.current;
    if (!strip) return;
    const lefts = Array.from(strip.children, (child) => (child as HTMLElement).offsetLeft);
    setCurrent(indexFromScroll(strip.scrollLeft, lefts));
    setMovedBy('slide');
  }, []);

  useEffect(() => {
    const strip = stripRef.current;
    if (!strip) return undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const native = 'onscrollend' in window;
    const onScroll = () => {
      clearTimeout(timer);
      timer = setTimeout(settle, SCROLL_SETTLE_MS);
    };
    strip.addEventListener(native ? 'scrollend' : 'scroll', native ? settle : onScroll);
    strip.addEventListener('touchend', settle);
    return () => {
      clearTimeout(timer);
      strip.removeEventListener(native ? 'scrollend' : 'scroll', native ? settle : onScroll);
      strip.removeEventListener('touchend', settle);
    };
  }, [settle]);

  const goTo = (at: number) => {
    const target = clampIndex(at, slideCount);
    const element = slideElement(target);
    setMovedBy('click');
    setCurrent(target);
    if (element) stripRef.current?.scrollTo?.({ left: element.offsetLeft, behavior: 'smooth' });
  };

  return { stripRef, current: clampIndex(current, slideCount), movedBy, goTo };
}

interface ViewerDialogProps {
  index: number;
  slides: MediaSlide[];
  onClose: () => void;
}

function ViewerDialog({ index, slides, onClose }: ViewerDialogProps) {
  const rootRef = useRef<HTMLDivElement>(null);
  const closeRef = useRef<HTMLButtonElement>(null);
  const thumbsRef = useRef<HTMLDivElement>(null);
  const { stripRef, current, movedBy, goTo } = useStrip(slides.length, clampIndex(index, slides.length));
  const several = slides.length > 1;
  useDialogFocus(rootRef, closeRef);

  const closeRefCallback = useRef(onClose);
  closeRefCallback.current = onClose;
  useEffect(() => {
    // Escape that nothing inside (the image menu) has taken.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      event.preventDefault();
      closeRefCallback.current();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);

  // A scroll of the strip brings the current thumbnail into view; a thumbnail that was pressed is already there.
  useEffect(() => {
    if (movedBy !== 'slide') return;
    const strip = thumbsRef.current;
    const thumb = strip?.children.item(current) as HTMLElement | null | undefined;
    if (!strip || !thumb) return;
    // Centred in its own strip only: scrollIntoView would move the page behind the viewer as well.
    const left = thumb.offsetLeft - (strip.clientWidth - thumb.offsetWidth) / 2;
    strip.scrollTo?.({ left: Math.max(0, left), behavior: 'smooth' });
  }, [current, movedBy]);

  const onClick = (event: MouseEvent) => {
    if (isClosingClick(event.target)) onClose();
  };

  return (
    // The dialog closes on a click on its backdrop, as a mouse user expects; Escape and the close button serve the
    // keyboard.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-noninteractive-element-interactions
    <div
      ref={rootRef}
      className={`qz-media-viewer${several ? ' qz-media-viewer--several' : ''}`}
      role="dialog"
      aria-modal="true"
      aria-label={VIEWER_TEXTS.dialog}
      tabIndex={-1}
      data-qz-media-viewer=""
      data-qz-theme="dark"
      onClick={onClick}
    >
      <div className="qz-media-viewer__top">
        <button
          ref={closeRef}
          type="button"
          className="qz-media-viewer__button qz-media-viewer__close"
          aria-label={VIEWER_TEXTS.close}
          title={VIEWER_TEXTS.close}
          onClick={onClose}
        >
          <X size={22} aria-hidden />
        </button>
      </div>
      <div className="qz-media-viewer__stage">
        <div ref={stripRef} className="qz-media-viewer__strip">
          {slides.map((slide, at) => (
            <div
              key={at}
              className="qz-media-viewer__slide"
              role="group"
              aria-roledescription="слайд"
              aria-label={VIEWER_TEXTS.thumbnail(at + 1, slides.length)}
              aria-hidden={at === current ? undefined : true}
              data-qz-slide-index={at}
            >
              <ImageSurface file={slide.file} context={slide.attachmentContext} active={at === current}>
                <img
                  className="qz-media-viewer__image"
                  src={urlOf(slide.size.large, slide.size.medium, slide.size.small)}
                  alt={altOf(slide)}
                  loading="lazy"
                  draggable={false}
                />
              </ImageSurface>
            </div>
          ))}
        </div>
        {several && (
          <>
            <button
              type="button"
              className="qz-media-viewer__button qz-media-viewer__nav qz-media-viewer__nav--prev"
              aria-label={VIEWER_TEXTS.previous}
              title={VIEWER_TEXTS.previous}
              disabled={current === 0}
              onClick={() => goTo(current - 1)}
            >
              <ChevronLeft size={26} aria-hidden />
            </button>
            <button
              type="button"
              className="qz-media-viewer__button qz-media-viewer__nav qz-media-viewer__nav--next"
              aria-label={VIEWER_TEXTS.next}
              title={VIEWER_TEXTS.next}
              disabled={current === slides.length - 1}
              onClick={() => goTo(current + 1)}
            >
              <ChevronRight size={26} aria-hidden />
            </button>
          </>
        )}
      </div>
      {several && (
        <div ref={thumbsRef} className="qz-media-viewer__thumbs" role="group" aria-label={VIEWER_TEXTS.thumbnails}>
          {slides.map((slide, at) => (
            <button
              key={at}
              type="button"
              className="qz-media-viewer__thumb"
              aria-label={VIEWER_TEXTS.thumbnail(at + 1, slides.length)}
              aria-current={at === current ? 'true' : undefined}
              onClick={() => goTo(at)}
            >
              <img src={urlOf(slide.size.small, slide.size.medium, slide.size.large)} alt="" draggable={false} />
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
