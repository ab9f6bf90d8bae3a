// Shows the lite modal queue's current request. Only the first mounted host renders, so a second mount (the
// lazily mounted one beside one placed by a screen) never shows a request twice.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { DialogShell } from '../dialog';
import { toast } from '../toast';
import { UI_TEXTS } from '../texts';
import { liteModalQueue, type ConfirmationRequest, type LiteModalRequest, type UploadFileRequest } from './queue';
import { UploadFileDialog } from './UploadFileDialog';
import './liteModal.css';

let activeHost: symbol | null = null;

function ConfirmationBody({ request, onClose }: { request: ConfirmationRequest; onClose: () => void }) {
  const yesRef = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    const frame = requestAnimationFrame(() => yesRef.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, []);
  return (
    <div className="qz-ui-lite-confirm">
      <p className="qz-ui-lite-confirm__title">{request.title}</p>
      <div className="qz-ui-lite-confirm__actions">
        <button
          ref={yesRef}
          type="button"
          className="qz-ui-tone qz-ui-tone--primary qz-ui-tone--md"
          onClick={() => {
            request.onSuccess?.();
            onClose();
          }}
        >
          {request.successText || UI_TEXTS.yes}
        </button>
        <button
          type="button"
          className="qz-ui-tone qz-ui-tone--secondary qz-ui-tone--md"
          onClick={() => {
            request.onCancel?.();
            onClose();
          }}
        >
          {request.cancelText || UI_TEXTS.no}
        </button>
      </div>
      {request.footerActionText && request.onFooterAction ? <FooterAction request={request} /> : null}
    </div>
  );
}

function FooterAction({ request }: { request: ConfirmationRequest }) {
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    let done = false;
    try {
      done = Boolean(await request.onFooterAction?.());
    } catch {
      done = false;
    }
    setBusy(false);
    const text = done ? request.footerActionSuccessText : request.footerActionErrorText;
    if (text) (done ? toast.success : toast.error)(text);
  };
  return (
    <button
      type="button"
      className="qz-ui-lite-confirm__footer qz-ui-tone qz-ui-tone--ghost qz-ui-tone--sm"
      disabled={busy}
      onClick={() => void run()}
    >
      {request.footerActionText}
    </button>
  );
}

export function QzLiteModalHost() {
  const [token] = useState(() => Symbol('qz-lite-modal-host'));
  const [active, setActive] = useState(false);
  useEffect(() => {
    if (activeHost !== null) return;
    activeHost = token;
    setActive(true);
    return () => {
      if (activeHost === token) activeHost = null;
    };
  }, [token]);

  const current = useSyncExternalStore(liteModalQueue.subscribe, liteModalQueue.getCurrent, liteModalQueue.getCurrent);
  const [closing, setClosing] = useState<LiteModalRequest | null>(null);
  const [busy, setBusy] = useState(false);
  const close = useCallback(() => setClosing(liteModalQueue.getCurrent()), []);

  if (!active) return null;
  const isUpload = current?.type === 'upload-file';
  return (
    <DialogShell
      open={current !== null && closing !== current}
      title={isUpload ? UI_TEXTS.upload.title : undefined}
      ariaLabel={UI_TEXTS.dialog}
      closeOnOverlayClick={false}
      closeOnEscape={false}
      closeDisabled={busy}
      onOpenChange={(open) => {
        if (!open) close();
      }}
      onExitComplete={() => {
        if (closing !== null && closing === liteModalQueue.getCurrent()) {
          setBusy(false);
          liteModalQueue.close();
        }
      }}
      panelClassName={isUpload ? 'qz-ui-lite--upload' : 'qz-ui-lite--confirm'}
      containerClassName="qz-lite-modal-layer"
    >
      {current?.type === 'confirmation' ? (
        <ConfirmationBody key={requestKey(current)} request={current as ConfirmationRequest} onClose={close} />
      ) : isUpload ? (
        <UploadFileDialog
          key={requestKey(current)}
          request={current as UploadFileRequest}
          onClose={close}
          onBusyChange={setBusy}
        />
      ) : current ? (
        <p className="qz-ui-lite-confirm__title">{UI_TEXTS.error}</p>
      ) : null}
    </DialogShell>
  );
}

const keys = new WeakMap<object, number>();
let nextKey = 1;
function requestKey(request: LiteModalRequest | null): number {
  if (!request) return 0;
  let key = keys.get(request);
  if (key === undefined) {
    key = nextKey++;
    keys.set(request, key);
  }
  return key;
}
