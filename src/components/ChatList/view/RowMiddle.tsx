// The middle line of a row: the preview (the draft, someone typing, the search excerpt, or the last message with
// its thumbnails and author), the draft chip while searching and the unread badge.
import type { ReactNode } from 'react';
import type { AnyRecord } from '../../../api/records';
import { getChatRuntime } from '../../../api/runtimeAccess';
import { sanitizeMessageHtml } from '../../../api/sanitizeMessageHtml';
import { stringOrNumberText } from '../../../lib/values';
import { HtmlText } from './HtmlText';
import { filesSummaryOf, previewPrefixOf, previewTextOf, thumbnailsOf } from './rowFormat';
import { LIST_VIEW_TEXTS as T } from './texts';

interface PreviewProps {
  last: AnyRecord;
  hit: AnyRecord | null;
  name: string;
  searching: boolean;
  draft: string | null;
  typing: string;
}

function Preview({ last, hit, name, searching, draft, typing }: PreviewProps) {
  if (!searching && draft !== null) {
    return (
      <>
        <span className="qz-chat-row__draft">{T.draftPrefix}</span> {draft || T.draft}
      </>
    );
  }
  if (typing) return <span className="qz-chat-row__typing">{typing}…</span>;
  if (searching && stringOrNumberText(hit?.excerpt_html)) {
    const html = sanitizeMessageHtml(stringOrNumberText(hit?.excerpt_html), { imageBase: getChatRuntime().apiBaseUrl });
    return <HtmlText className="qz-chat-row__excerpt" html={html} />;
  }
  const thumbs = thumbnailsOf(last);
  const prefix = previewPrefixOf(last, name, searching);
  const body = previewTextOf(last) || filesSummaryOf(last.files);
  return (
    <>
      {thumbs.map((src) => (
        <img key={src} className="qz-chat-row__thumb" src={src} alt="" width={18} height={18} />
      ))}
      {prefix ? <span className="qz-chat-row__prefix">{prefix}:</span> : null}
      {prefix ? ' ' : null}
      {body}
    </>
  );
}

export function RowMiddle(props: PreviewProps & { unreadBadge: ReactNode }) {
  const { searching, draft } = props;
  return (
    <span className="qz-chat-row__middle">
      <span className="qz-chat-row__preview">
        <Preview {...props} />
      </span>
      {searching && draft !== null ? (
        <span className="qz-chat-row__chip" title={draft || T.draft}>
          {T.draft}
        </span>
      ) : null}
      {props.unreadBadge}
    </span>
  );
}
