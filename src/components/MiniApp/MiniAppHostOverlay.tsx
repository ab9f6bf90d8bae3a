// The mini app over the chat: a modal panel with its title, a close button, the sandboxed frame and the link that
// opens the same address outside the application.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import type { MiniAppHost } from './hostStore';
import { FRAME_SANDBOX } from './miniAppModel';
import { QuickFormSlot } from './quickForm/QuickFormSlot';
import { MINI_APP_TEXTS as T } from './texts';
import { useMiniAppBridge } from './useMiniAppBridge';
import './miniApp.css';

export interface MiniAppHostOverlayProps {
  host: MiniAppHost;
  chatSessionId: string;
  onRequestClose: () => void;
}

export function MiniAppHostOverlay({ host, chatSessionId, onRequestClose }: MiniAppHostOverlayProps) {
  const frame = useRef<HTMLIFrameElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const [loaded, setLoaded] = useState('');
  const [closing, setClosing] = useState(false);
  const bridge = useMiniAppBridge(host, frame, () => {
    setClosing(true);
    onRequestClose();
  });
  const title = host.buttonText || T.title;
  const loading = loaded !== host.sessionUuid;
  const quickForm = host.quickForm;

  useEffect(() => closeButton.current?.focus({ preventScroll: true }), [host.sessionUuid]);

  return createPortal(
    <div className="miniAppBackdrop" data-qzchat-target="mini-app" data-session-id={chatSessionId}>
      <div className="miniAppPanel" role="dialog" aria-modal="true" aria-label={title}>
        <div className="miniAppHeader">
          <div className="miniAppHeading">
            <h2 className="miniAppTitle">{title}</h2>
            <p className="miniAppSubtitle">{T.subtitle}</p>
          </div>
          <button
            ref={closeButton}
            type="button"
            className="miniAppClose"
            aria-label={T.close}
            title={T.close}
            disabled={closing}
            onClick={() => bridge.close('user_closed')}
          >
            ×
          </button>
        </div>
        <div className="miniAppBody">
          {quickForm ? (
            <QuickFormSlot host={host} schema={quickForm} ready={bridge.ready} close={bridge.close} />
          ) : null}
          {!quickForm && loading ? <p className="miniAppLoading">{T.opening}</p> : null}
          {quickForm ? null : (
            <iframe
              ref={frame}
              key={host.sessionUuid}
              className="miniAppFrame"
              title={title}
              src={host.frameUrl}
              sandbox={FRAME_SANDBOX}
              allow=""
              referrerPolicy="strict-origin-when-cross-origin"
              loading="eager"
              data-loaded={loading ? 'false' : 'true'}
              onLoad={() => {
                setLoaded(host.sessionUuid);
                bridge.ready('iframe_load');
              }}
            />
          )}
        </div>
        {quickForm ? null : (
          <div className="miniAppFooter">
            <a
              className="miniAppExternal"
              href={host.frameUrl}
              rel="noopener noreferrer"
              onClick={(event) => {
                event.preventDefault();
                openSafeLink(host.frameUrl, { schemes: WEB_LINK_SCHEMES });
              }}
            >
              {T.openSeparately}
            </a>
          </div>
        )}
      </div>
    </div>,
    document.body,
  );
}
