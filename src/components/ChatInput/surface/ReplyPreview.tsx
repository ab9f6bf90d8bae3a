// The quoted message: above the composer field while replying, and inside bubbles for quotes.
import type { KeyboardEvent } from 'react';
import { Reply, X } from 'lucide-react';
import { asRecord, type AnyRecord } from '../../../api/records';

export const REPLY_TEXTS = {
  close: 'Отменить ответ',
  show: 'Показать исходное сообщение',
  photos: (count: number) => `${count} фото`,
  photo: 'фото',
  none: '—',
} as const;

export function replyLineOf(message: AnyRecord): string {
  const text = typeof message.text === 'string' ? message.text.trim() : '';
  if (text) return text;
  const files = Array.isArray(message.files) ? message.files.map(asRecord).filter(Boolean) : [];
  const first = files[0];
  if (first?.type === 'doc' && typeof first.name === 'string' && first.name) return first.name;
  if (files.length > 1) return REPLY_TEXTS.photos(files.length);
  if (files.length === 1) return REPLY_TEXTS.photo;
  return REPLY_TEXTS.none;
}

export interface ReplyPreviewProps {
  message: AnyRecord;
  onClose?: () => void;
  onOpen?: () => void;
}

export function ReplyPreview({ message, onClose, onOpen }: ReplyPreviewProps) {
  const files = Array.isArray(message.files) ? message.files.map(asRecord) : [];
  const image = files[0]?.type === 'img' && typeof files[0].small === 'string' ? files[0].small : '';
  const author = typeof message.userName === 'string' && message.userName ? message.userName : 'Сообщение';
  const clickable = Boolean(onOpen);
  const onKey = (event: KeyboardEvent) => {
    if (onOpen && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      onOpen();
    }
  };
  return (
    <div className="qz-reply-preview" data-qzchat-target="reply-preview">
      <Reply className="qz-reply-preview__icon" size={18} aria-hidden />
      <div
        className="qz-reply-preview__body"
        {...(clickable
          ? { role: 'button', tabIndex: 0, 'aria-label': REPLY_TEXTS.show, onClick: onOpen, onKeyDown: onKey }
          : {})}
      >
        {image ? <img className="qz-reply-preview__image" src={image} alt="" /> : null}
        <div className="qz-reply-preview__text">
          <span className="qz-reply-preview__author">{author}</span>
          <span className="qz-reply-preview__line">{replyLineOf(message)}</span>
        </div>
      </div>
      {onClose ? (
        <button type="button" className="qz-composer-icon-btn" aria-label={REPLY_TEXTS.close} onClick={onClose}>
          <X size={16} aria-hidden />
        </button>
      ) : null}
    </div>
  );
}
