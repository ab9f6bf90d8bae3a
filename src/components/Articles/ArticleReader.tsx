// The article of a message: a label, the partial notice, the excerpt of a long article with "Читать статью", and
// the drawn nodes (at most 500 blocks). Images open the media viewer.
import { useMemo, useState } from 'react';
import type { ArticleDocument } from '../../api/decoders/article';
import { MediaViewer, type MediaSlide } from '../MediaViewer';
import { drawNode } from './readerNodes';
import { articleLength, MAX_DRAWN_BLOCKS, type ReaderContext } from './readerModel';
import { ARTICLE_UI_TEXTS as T } from './texts';
import './articles.css';

export interface ArticleReaderProps {
  document: ArticleDocument;
  files?: readonly unknown[];
}

const NO_FILES: readonly unknown[] = [];

export function ArticleReader({ document, files = NO_FILES }: ArticleReaderProps) {
  const length = useMemo(() => articleLength(document), [document]);
  const [expanded, setExpanded] = useState(false);
  const [viewer, setViewer] = useState<MediaSlide[] | null>(null);
  const context: ReaderContext = useMemo(
    () => ({ files, openImage: (url) => setViewer([{ size: { small: url, medium: url, large: url } }]) }),
    [files],
  );
  const full = !length.long || expanded;
  return (
    <section className="qz-article-reader" data-qz-object-no-scan="1" data-qz-article="1" aria-label={T.article}>
      <div className="qz-article-label" aria-hidden="true">
        {T.article}
      </div>
      {document.partial === true ? <div className="qz-article-notice">{T.partial}</div> : null}
      {full ? (
        <div className="qz-article-body">
          {document.blocks.slice(0, MAX_DRAWN_BLOCKS).map((block, index) => drawNode(block, 1, context, String(index)))}
        </div>
      ) : (
        <div className="qz-article-excerpt">{length.excerpt}</div>
      )}
      {length.long ? (
        <button
          type="button"
          className="qz-article-more"
          aria-expanded={expanded}
          onClick={() => setExpanded((value) => !value)}
        >
          {expanded ? T.collapseArticle : T.readArticle}
        </button>
      ) : null}
      <MediaViewer
        index={0}
        isOpen={viewer !== null}
        slides={viewer ?? []}
        setIsOpen={(open) => (open ? null : setViewer(null))}
      />
    </section>
  );
}

export default ArticleReader;
