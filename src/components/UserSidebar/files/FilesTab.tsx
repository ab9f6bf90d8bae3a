// The attachments tab: the chat's files in a grid of three; pictures open in the media viewer, other files through
// the shared link check and the host's external-link road. Addresses resolve against the backend, never the page.
import { FileX2, Loader2, RotateCw } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { attachments } from '../../../api/chatApi';
import { attachmentItemsOf, attachmentsRefusalOf, type AttachmentItem } from '../../../api/decoders/sidePanel';
import { getApiErrorCode, getApiErrorMessage } from '../../../api/errors';
import { openSafeLink, safeExternalUrl, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { Button, cn, toast } from '../../../tolvane/ui';
import { extensionBadge } from '../../ChatMessages/attachments/fileModel';
import { fileToneOf } from '../../ChatMessages/attachments/fileTone';
import { useImageViewer } from '../../ChatMessages/attachments/viewer';
import type { MediaSlide } from '../../MediaViewer';
import { FILES_TEXTS as T } from '../texts';

/** An address on the backend as an absolute http(s) link, or '' (a path that only the page could resolve is none). */
export function backendLink(value: string): string {
  if (!value) return '';
  const resolved = resolveApiUrl(value);
  if (!/^https?:\/\//i.test(resolved)) return '';
  return safeExternalUrl(resolved, { schemes: WEB_LINK_SCHEMES }) ?? '';
}

type Load =
  | { state: 'loading'; session: string }
  | { state: 'failed'; session: string }
  | { state: 'done'; session: string; items: AttachmentItem[] };

function useAttachments(sessionId: string) {
  const [load, setLoad] = useState<Load>({ state: 'loading', session: sessionId });
  const [round, setRound] = useState(0);
  const seq = useRef(0);
  useEffect(() => {
    const mine = ++seq.current;
    const controller = new AbortController();
    setLoad({ state: 'loading', session: sessionId });
    attachments({ session_id: sessionId }, { suppressErrorAlert: true, signal: controller.signal }).then(
      (answer) => {
        if (mine !== seq.current) return;
        const refusal = attachmentsRefusalOf(answer);
        if (refusal) {
          console.warn('[DE Zavu attachments]', refusal);
          setLoad({ state: 'failed', session: sessionId });
        } else setLoad({ state: 'done', session: sessionId, items: attachmentItemsOf(answer) });
      },
      (error: unknown) => {
        if (mine !== seq.current || controller.signal.aborted) return;
        console.warn(
          '[DE Zavu attachments]',
          getApiErrorMessage(error, 'attachments_request_failed'),
          getApiErrorCode(error),
        );
        setLoad({ state: 'failed', session: sessionId });
      },
    );
    return () => controller.abort();
  }, [sessionId, round]);
  const retry = useCallback(() => setRound((value) => value + 1), []);
  return { load, retry };
}

function FileTile({ item }: { item: AttachmentItem }) {
  const icon = backendLink(item.icon);
  if (icon) return <img className="qz-sidebar-files__icon" src={icon} alt="" width={32} height={32} />;
  const badge = extensionBadge(item.name);
  return (
    <span
      className={cn('qz-sidebar-files__tile', `qz-sidebar-files__tile--${fileToneOf(item.name, '')}`)}
      aria-hidden="true"
    >
      {badge || <FileX2 size={16} />}
    </span>
  );
}

function Thumb({ item }: { item: AttachmentItem }) {
  const src = backendLink(item.thumb);
  if (!src) return <FileTile item={item} />;
  return <img className="qz-sidebar-files__thumb" src={src} alt="" loading="lazy" />;
}

function ItemBody({ item }: { item: AttachmentItem }) {
  return (
    <>
      <span className={cn('qz-sidebar-files__preview', item.isImage && 'qz-sidebar-files__preview--image')}>
        {item.isImage ? <Thumb item={item} /> : <FileTile item={item} />}
      </span>
      <span className="qz-sidebar-files__name" title={item.name || T.unnamed}>
        {item.name || T.unnamed}
      </span>
      {item.size ? <span className="qz-sidebar-files__size">{item.size}</span> : null}
    </>
  );
}

function slidesOf(items: readonly AttachmentItem[]): { slides: MediaSlide[]; keys: string[] } {
  const shown = items.filter((item) => item.isImage && backendLink(item.link));
  return { slides: shown.map((item) => ({ size: item.renditions })), keys: shown.map((item) => item.key) };
}

function AttachmentGrid({ items }: { items: AttachmentItem[] }) {
  const viewer = useImageViewer();
  const { slides, keys } = slidesOf(items);
  const open = (item: AttachmentItem, link: string) => {
    const at = keys.indexOf(item.key);
    if (at >= 0) {
      viewer.open(slides, at);
      return;
    }
    if (openSafeLink(link, { schemes: WEB_LINK_SCHEMES }) !== 'opened') toast.error(T.openFailed);
  };
  return (
    <>
      <ul className="qz-sidebar-files" aria-label={T.list}>
        {items.map((item) => {
          const link = backendLink(item.link);
          return (
            <li key={item.key} className="qz-sidebar-files__cell">
              {link ? (
                <button type="button" className="qz-sidebar-files__item" onClick={() => open(item, link)}>
                  <ItemBody item={item} />
                </button>
              ) : (
                <div className="qz-sidebar-files__item qz-sidebar-files__item--off" title={T.notOpenable}>
                  <ItemBody item={item} />
                </div>
              )}
            </li>
          );
        })}
      </ul>
      {viewer.element}
    </>
  );
}

export function FilesTab({ sessionId }: { sessionId: string }) {
  const { load, retry } = useAttachments(sessionId);
  if (load.state === 'loading' || load.session !== sessionId) {
    return (
      <p className="qz-sidebar__status" role="status">
        <Loader2 className="qz-spin" size={16} aria-hidden="true" />
        {T.loading}
      </p>
    );
  }
  if (load.state === 'failed') {
    return (
      <div className="qz-sidebar__status qz-sidebar__status--error" role="alert">
        <span>{T.failed}</span>
        <Button type="button" variant="outline" size="sm" onClick={retry}>
          <RotateCw size={14} aria-hidden="true" />
          {T.retry}
        </Button>
      </div>
    );
  }
  if (!load.items.length) return <p className="qz-sidebar__status">{T.empty}</p>;
  return <AttachmentGrid items={load.items} />;
}
