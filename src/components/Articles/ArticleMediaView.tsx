// A media node of an article: the message's file it names, as an image that opens the viewer, a player that
// loads nothing until played, or a link; "Вложение недоступно" without a usable address.
import type { ReactNode } from 'react';
import { resolveApiUrl } from '../../api/runtimeAccess';
import type { AnyRecord } from '../../lib/object';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { articleMediaOf, type ReaderContext } from './readerModel';
import { ARTICLE_UI_TEXTS as T } from './texts';

export function ArticleMediaView({
  attrs,
  caption,
  context,
}: {
  attrs: AnyRecord;
  caption: ReactNode[];
  context: ReaderContext;
}) {
  const media = articleMediaOf(attrs, context.files, resolveApiUrl);
  let body: ReactNode;
  if (!media.url) body = <div className="qz-article-notice">{T.mediaUnavailable}</div>;
  else if (media.kind === 'photo')
    body = (
      <button
        type="button"
        className="qz-article-media__photo"
        aria-label={T.open(media.text)}
        onClick={() => context.openImage(media.url)}
      >
        <img src={media.url} alt={media.text} loading="lazy" />
      </button>
    );
  else if (media.kind === 'video')
    // eslint-disable-next-line jsx-a11y/media-has-caption
    body = <video src={media.url} controls preload="none" aria-label={media.text} />;
  else if (media.kind === 'audio')
    // eslint-disable-next-line jsx-a11y/media-has-caption
    body = <audio src={media.url} controls preload="none" aria-label={media.text} />;
  else
    body = (
      <a
        href={media.url}
        target="_blank"
        rel="noopener noreferrer nofollow"
        onClick={(event) => {
          event.preventDefault();
          openSafeLink(media.url, { schemes: WEB_LINK_SCHEMES });
        }}
      >
        {media.text}
      </a>
    );
  return (
    <figure className="qz-article-media" data-kind={media.kind}>
      {body}
      {caption.length ? <figcaption>{caption}</figcaption> : null}
    </figure>
  );
}
