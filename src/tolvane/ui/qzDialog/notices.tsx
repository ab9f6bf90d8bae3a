// Notices that live inside a dialog window: slide in 10 ms after they are added, hide after their duration
// (0 keeps them) and leave 320 ms after hiding.
import { AlertTriangle, CheckCircle2, Info, X, XCircle } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { cn } from '../cn';
import { QZ_DIALOG_TEXTS as T } from './texts';

export type NoticeVariant = 'info' | 'success' | 'warning' | 'error';

export interface QzDialogNotice {
  id?: string;
  variant?: NoticeVariant;
  title?: ReactNode;
  message?: ReactNode;
  /** Default 5000; 0 keeps the notice until it is closed. */
  durationMs?: number;
}

interface HeldNotice extends QzDialogNotice {
  id: string;
  shown: boolean;
}

const SHOW_DELAY_MS = 10;
const LEAVE_MS = 320;

export function randomBase36(length: number): string {
  let text = '';
  while (text.length < length) text += Math.random().toString(36).slice(2);
  return text.slice(0, length);
}

export function useDialogNotices() {
  const [notices, setNotices] = useState<HeldNotice[]>([]);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  const later = useCallback((ms: number, run: () => void) => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      run();
    }, ms);
    timers.current.add(timer);
  }, []);

  useEffect(() => {
    const held = timers.current;
    return () => held.forEach((timer) => clearTimeout(timer));
  }, []);

  const dismiss = useCallback(
    (id: string) => {
      setNotices((list) => list.map((notice) => (notice.id === id ? { ...notice, shown: false } : notice)));
      later(LEAVE_MS, () => setNotices((list) => list.filter((notice) => notice.id !== id || notice.shown)));
    },
    [later],
  );

  const notify = useCallback(
    (notice: QzDialogNotice): string => {
      const id = notice.id ?? `${Date.now()}${randomBase36(6)}`;
      const held: HeldNotice = { variant: 'info', durationMs: 5000, ...notice, id, shown: false };
      setNotices((list) => [...list.filter((item) => item.id !== id), held]);
      later(SHOW_DELAY_MS, () =>
        setNotices((list) => list.map((item) => (item === held ? { ...item, shown: true } : item))),
      );
      const duration = held.durationMs ?? 5000;
      if (duration > 0) later(duration, () => dismiss(id));
      return id;
    },
    [dismiss, later],
  );

  const clearAll = useCallback(() => {
    timers.current.forEach((timer) => clearTimeout(timer));
    timers.current.clear();
    setNotices([]);
  }, []);

  return { notices, notify, dismiss, clearAll };
}

const ICONS = { info: Info, success: CheckCircle2, warning: AlertTriangle, error: XCircle } as const;

export type NoticePlacement = 'left' | 'bottom-right' | 'bottom' | 'center';

export function NoticeList({
  notices,
  placement,
  onDismiss,
}: {
  notices: HeldNotice[];
  placement: NoticePlacement;
  onDismiss: (id: string) => void;
}) {
  if (!notices.length) return null;
  return (
    <div className={cn('qz-dialog__notices', `qz-dialog__notices--${placement}`)} aria-live="polite">
      {notices.map((notice) => {
        const variant = notice.variant ?? 'info';
        const Icon = ICONS[variant] ?? Info;
        return (
          <div
            key={notice.id}
            role={variant === 'error' ? 'alert' : 'status'}
            className={cn('qz-dialog__notice', `qz-dialog__notice--${variant}`, notice.shown && 'is-shown')}
          >
            <Icon size={18} aria-hidden="true" className="qz-dialog__notice-icon" />
            <div className="qz-dialog__notice-text">
              {notice.title ? <div className="qz-dialog__notice-title">{notice.title}</div> : null}
              {notice.message ? <div className="qz-dialog__notice-message">{notice.message}</div> : null}
            </div>
            <button
              type="button"
              className="qz-dialog__notice-close"
              aria-label={T.closeNotice}
              title={T.closeNotice}
              onClick={() => onDismiss(notice.id)}
            >
              <X size={14} aria-hidden="true" />
            </button>
          </div>
        );
      })}
    </div>
  );
}
