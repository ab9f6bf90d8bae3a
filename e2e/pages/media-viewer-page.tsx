// One message of a chat with its photos; a press on a photo opens the media viewer at it, as the bubble's image
// block does. The photos are drawn here (SVG scenes), so the page needs no image server.
import { useMemo, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import { MediaViewer, type MediaSlide } from '../../src/components/MediaViewer';
import { Toaster } from '../../src/tolvane/ui/toast';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';
import './media-viewer-page.css';

interface Options {
  slides: number;
  theme: 'light' | 'dark';
}

const SCENES = [
  { name: 'Закат над заливом.jpg', sky: ['#f97316', '#7c3aed'], hills: ['#312e81', '#1e1b4b'], sun: '#fde68a' },
  { name: 'Утро в горах.png', sky: ['#7dd3fc', '#e0f2fe'], hills: ['#047857', '#064e3b'], sun: '#fef9c3' },
  { name: 'Огни города.gif', sky: ['#0f172a', '#1e3a8a'], hills: ['#334155', '#020617'], sun: '#e2e8f0' },
  { name: 'Поле.jpg', sky: ['#fde047', '#fb923c'], hills: ['#65a30d', '#365314'], sun: '#fff7ed' },
];

function sceneUrl(index: number): string {
  const scene = SCENES[index % SCENES.length] ?? SCENES[0];
  const [top, bottom] = scene?.sky ?? [];
  const [near, far] = scene?.hills ?? [];
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="1000" viewBox="0 0 1600 1000">
<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${top}"/><stop offset="1" stop-color="${bottom}"/></linearGradient></defs>
<rect width="1600" height="1000" fill="url(#s)"/><circle cx="${1100 - index * 260}" cy="380" r="120" fill="${scene?.sun}" opacity="0.92"/>
<path d="M0 700 L260 470 L520 640 L820 400 L1120 620 L1380 480 L1600 600 L1600 1000 L0 1000 Z" fill="${far}" opacity="0.85"/>
<path d="M0 820 L340 640 L700 800 L1040 660 L1360 780 L1600 700 L1600 1000 L0 1000 Z" fill="${near}"/></svg>`;
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

function Page({ slides: count }: Options) {
  const [open, setOpen] = useState(false);
  const [start, setStart] = useState(0);
  const files = useMemo(
    () => Array.from({ length: count }, (_, at) => ({ id: 501 + at, type: 'img', name: SCENES[at % 4]?.name })),
    [count],
  );
  const slides = useMemo<MediaSlide[]>(() => {
    const context = { sessionId: 'SESSION-DEMO-1', messageId: 42, files };
    return files.map((file, at) => {
      const url = sceneUrl(at);
      return { size: { small: url, medium: url, large: url }, file, attachmentContext: context };
    });
  }, [files]);
  return (
    <div className="harness-chat">
      <header className="harness-header">
        <div className="harness-title">Анна Клиентова</div>
        <div className="harness-subtitle">в сети</div>
      </header>
      <main className="harness-timeline">
        <div className="harness-bubble">
          <p>Фотографии с выезда, посмотрите, пожалуйста.</p>
          <div className="harness-images">
            {slides.map((slide, at) => (
              <button
                key={at}
                type="button"
                className="harness-image"
                aria-label={`Открыть фото ${at + 1}`}
                onClick={() => {
                  setStart(at);
                  setOpen(true);
                }}
              >
                <img src={slide.size.medium} alt="" />
              </button>
            ))}
          </div>
        </div>
      </main>
      <MediaViewer index={start} isOpen={open} slides={slides} setIsOpen={setOpen} />
    </div>
  );
}

export function mount(element: HTMLElement | null, options: Options) {
  if (!element) return;
  createRoot(element).render(
    <ThemeProvider defaultMode={options.theme}>
      <Page {...options} />
      <Toaster />
    </ThemeProvider>,
  );
}
