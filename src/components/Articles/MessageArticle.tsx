// The bubble's mount point for an article: the reader's code loads on the first article shown. When the reader
// fails, the bubble says so and offers a reload.
import { Component, lazy, memo, Suspense, type ReactNode } from 'react';
import { articleDocumentOf, articleMediaFileIds } from '../../api/decoders/article';
import { asRecord, type AnyRecord } from '../../lib/object';
import { ARTICLE_UI_TEXTS as T } from './texts';

const ArticleReader = lazy(() => import('./ArticleReader'));

class ReaderBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown) {
    console.warn('[DE Zavu] article reader failed:', error instanceof Error ? error.message : String(error));
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="qz-article-failed" role="alert">
        {T.readerFailed}
        <button type="button" onClick={() => window.location.reload()}>
          {T.reload}
        </button>
      </div>
    );
  }
}

/** The message with the files its article shows taken out of its own attachment list. */
export function withoutArticleMedia(message: AnyRecord): AnyRecord {
  const document = articleDocumentOf(message.rich);
  if (!document || !Array.isArray(message.files)) return message;
  const ids = articleMediaFileIds(document);
  if (!ids.size) return message;
  const files = message.files.filter((file) => {
    const record = asRecord(file);
    const id = Number(record?.fileid ?? record?.id);
    return !ids.has(id);
  });
  return { ...message, files };
}

function MessageArticleInner({ message }: { message: AnyRecord }) {
  const document = articleDocumentOf(message.rich);
  if (!document) return null;
  return (
    <ReaderBoundary>
      <Suspense fallback={null}>
        <ArticleReader document={document} files={Array.isArray(message.files) ? message.files : []} />
      </Suspense>
    </ReaderBoundary>
  );
}

export const MessageArticle = memo(MessageArticleInner);
