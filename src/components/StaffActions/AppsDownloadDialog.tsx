// Where to download the chat apps, and the code that signs them in. Every address opens through the safe-link
// check; the QR code's SVG is shown as an image, so nothing in it runs.
import { Download } from 'lucide-react';
import { useEffect, useState, type MouseEvent } from 'react';
import { chatApiUrl } from '../../api/chatApi';
import { chatApiPost } from '../../api/client';
import { appConnectInfoOf, type AppConnectInfo, type AppPlatform } from '../../api/decoders/appConnect';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { openSafeLink, safeExternalUrl, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { DialogShell } from '../../tolvane/ui';
import { APPS_TEXTS as T } from './texts';
import './staffActions.css';

type Load = { status: 'loading' } | { status: 'failed'; error: string } | { status: 'ready'; info: AppConnectInfo };

const webLink = (url: string) => safeExternalUrl(resolveApiUrl(url), { schemes: WEB_LINK_SCHEMES });

function open(event: MouseEvent, href: string) {
  event.preventDefault();
  openSafeLink(href, { schemes: WEB_LINK_SCHEMES });
}

function Tile({ platform }: { platform: AppPlatform }) {
  const href = webLink(platform.url);
  const meta = [platform.version ? `v${platform.version}` : '', platform.size_label, platform.min_os]
    .filter(Boolean)
    .join(' · ');
  const body = (
    <>
      <span className="qz-apps__tile-title">{platform.title}</span>
      {meta ? <span className="qz-apps__tile-meta">{meta}</span> : null}
      {href ? (
        <span className="qz-apps__tile-action">
          <Download size={14} aria-hidden="true" />
          {T.download}
        </span>
      ) : null}
    </>
  );
  return href ? (
    <a className="qz-apps__tile" href={href} data-platform={platform.key} onClick={(event) => open(event, href)}>
      {body}
    </a>
  ) : (
    <div className="qz-apps__tile" data-platform={platform.key}>
      {body}
    </div>
  );
}

function Connect({ info }: { info: AppConnectInfo }) {
  const page = webLink(chatApiUrl('appsPage'));
  return (
    <div className="qz-apps__connect">
      {info.qrSvg ? (
        <img
          className="qz-apps__qr"
          src={`data:image/svg+xml;charset=utf-8,${encodeURIComponent(info.qrSvg)}`}
          alt={T.qrAlt}
          width={132}
          height={132}
        />
      ) : null}
      <div className="qz-apps__connect-text">
        <strong>{T.installed}</strong>
        <p>{T.scan}</p>
        <p className="qz-apps__warning">{T.warning}</p>
        {info.code ? <code className="qz-apps__code">{info.code}</code> : null}
        {page ? (
          <a className="qz-apps__page" href={page} onClick={(event) => open(event, page)}>
            {T.appsPage}
          </a>
        ) : null}
      </div>
    </div>
  );
}

export function AppsDownloadDialog({
  open: isOpen,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [load, setLoad] = useState<Load>({ status: 'loading' });
  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    setLoad({ status: 'loading' });
    chatApiPost(chatApiUrl('appConnectInfo'), {}, { suppressErrorAlert: true }).then(
      (answer) => {
        if (!live) return;
        const info = appConnectInfoOf(answer);
        setLoad(info ? { status: 'ready', info } : { status: 'failed', error: T.empty });
      },
      (failure: unknown) => {
        if (!live) return;
        const message = failure instanceof Error ? failure.message.trim() : '';
        setLoad({ status: 'failed', error: message || T.failed });
      },
    );
    return () => {
      live = false;
    };
  }, [isOpen]);
  const info = load.status === 'ready' ? load.info : null;
  const available = info?.platforms.filter((platform) => platform.available) ?? [];
  return (
    <DialogShell open={isOpen} title={T.title} onOpenChange={onOpenChange} panelClassName="qz-apps__panel">
      <div className="qz-apps" data-qzchat-apps-dialog="">
        {load.status === 'loading' ? <p className="qz-apps__muted">{T.loading}</p> : null}
        {load.status === 'failed' ? (
          <p className="qz-apps__error" role="alert">
            {load.error}
          </p>
        ) : null}
        {info ? (
          <>
            {info.host ? <p className="qz-apps__host">{info.host}</p> : null}
            {available.length ? (
              <div className="qz-apps__tiles">
                {available.map((platform) => (
                  <Tile key={platform.key || platform.title} platform={platform} />
                ))}
              </div>
            ) : (
              <p className="qz-apps__muted">{T.noBuilds}</p>
            )}
            <Connect info={info} />
          </>
        ) : null}
      </div>
    </DialogShell>
  );
}

export default AppsDownloadDialog;
