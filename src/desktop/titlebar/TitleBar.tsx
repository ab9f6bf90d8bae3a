// The page's own title bar: drag area with the server's icon and title, and the three window buttons.
import { MessageCircle } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { TITLEBAR_TEXTS } from '../../platform/texts';
import { attachWindowDragRegion, getCurrentAppWindow, type AppWindow } from './appWindow';
import { useServerBranding } from './branding';
import './titlebar.css';

export const DRAG_REGION_ATTRIBUTE = 'data-dezavu-drag-region';

export interface TitleBarProps {
  origin?: string | null;
  fallbackTitle?: string | null;
}

function withWindow(action: (win: AppWindow) => Promise<unknown>): void {
  void getCurrentAppWindow()
    .then((win) => (win ? action(win) : undefined))
    .catch(() => undefined);
}

function Glyph({ children }: { children: ReactNode }) {
  return (
    <svg className="qz-titlebar__glyph" width="10" height="10" viewBox="0 0 10 10" aria-hidden="true" focusable="false">
      {children}
    </svg>
  );
}

function BrandIcon({ iconUrl }: { iconUrl: string | null }) {
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  if (iconUrl && failedUrl !== iconUrl) {
    return (
      <img
        className="qz-titlebar__icon"
        src={iconUrl}
        alt=""
        draggable={false}
        {...{ [DRAG_REGION_ATTRIBUTE]: '' }}
        onError={() => setFailedUrl(iconUrl)}
      />
    );
  }
  return (
    <span className="qz-titlebar__icon qz-titlebar__icon--fallback" {...{ [DRAG_REGION_ATTRIBUTE]: '' }}>
      <MessageCircle size={12} strokeWidth={2.2} aria-hidden="true" />
    </span>
  );
}

export function TitleBar({ origin = null, fallbackTitle = null }: TitleBarProps) {
  const branding = useServerBranding(origin, fallbackTitle);
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let active = true;
    let unsubscribe: (() => void) | null = null;
    const refresh = (win: AppWindow) =>
      win
        .isMaximized()
        .then((value) => {
          if (active) setMaximized(value);
        })
        .catch(() => undefined);
    void getCurrentAppWindow()
      .then(async (win) => {
        if (!win) return;
        await refresh(win);
        const stop = await win.onResized(() => void refresh(win));
        if (active) unsubscribe = stop;
        else stop();
      })
      .catch(() => undefined);
    return () => {
      active = false;
      unsubscribe?.();
    };
  }, []);

  useEffect(() => {
    withWindow((win) => win.setTitle(branding.title));
  }, [branding.title]);

  const dragArea = useRef<HTMLDivElement>(null);
  useEffect(() => {
    let detach: (() => void) | null = null;
    let active = true;
    if (dragArea.current) {
      void attachWindowDragRegion(dragArea.current).then((remove) => {
        if (active) detach = remove;
        else remove?.();
      });
    }
    return () => {
      active = false;
      detach?.();
    };
  }, []);

  const maximizeLabel = maximized ? TITLEBAR_TEXTS.restore : TITLEBAR_TEXTS.maximize;
  return (
    <header className="qz-titlebar" data-qzchat-titlebar="true">
      <div className="qz-titlebar__drag" ref={dragArea} {...{ [DRAG_REGION_ATTRIBUTE]: '' }}>
        <BrandIcon key={branding.iconUrl ?? ''} iconUrl={branding.iconUrl} />
        <span className="qz-titlebar__title" {...{ [DRAG_REGION_ATTRIBUTE]: '' }}>
          {branding.title}
        </span>
      </div>
      <div className="qz-titlebar__buttons">
        <button
          type="button"
          className="qz-titlebar__button"
          title={TITLEBAR_TEXTS.minimize}
          aria-label={TITLEBAR_TEXTS.minimize}
          onClick={() => withWindow((win) => win.minimize())}
        >
          <Glyph>
            <line x1="0" y1="5.5" x2="10" y2="5.5" stroke="currentColor" strokeWidth="1" />
          </Glyph>
        </button>
        <button
          type="button"
          className="qz-titlebar__button"
          title={maximizeLabel}
          aria-label={maximizeLabel}
          onClick={() => withWindow((win) => win.toggleMaximize())}
        >
          <Glyph>
            {maximized ? (
              <>
                <rect x="0.5" y="2.5" width="7" height="7" fill="none" stroke="currentColor" strokeWidth="1" />
                <path d="M2.5 2.5V0.5H9.5V7.5H7.5" fill="none" stroke="currentColor" strokeWidth="1" />
              </>
            ) : (
              <rect x="0.5" y="0.5" width="9" height="9" fill="none" stroke="currentColor" strokeWidth="1" />
            )}
          </Glyph>
        </button>
        <button
          type="button"
          className="qz-titlebar__button qz-titlebar__button--close"
          title={TITLEBAR_TEXTS.close}
          aria-label={TITLEBAR_TEXTS.close}
          onClick={() => withWindow((win) => win.close())}
        >
          <Glyph>
            <path d="M0.5 0.5L9.5 9.5M9.5 0.5L0.5 9.5" fill="none" stroke="currentColor" strokeWidth="1" />
          </Glyph>
        </button>
      </div>
    </header>
  );
}
