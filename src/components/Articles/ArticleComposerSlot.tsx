// The composer's article slot: the editor's code loads on first use, with "Загрузка редактора…" until it exists.
import { lazy, Suspense } from 'react';
import type { ArticleComposerProps } from './ArticleComposer';
import { ARTICLE_UI_TEXTS as T } from './texts';

const ArticleComposer = lazy(() => import('./ArticleComposer'));

export type ArticleComposerSlotProps = ArticleComposerProps;

function Loading() {
  return (
    <div className="qz-article-loading" role="status">
      {T.loadingEditor}
    </div>
  );
}

export function ArticleComposerSlot(props: ArticleComposerSlotProps) {
  return (
    <Suspense fallback={<Loading />}>
      <ArticleComposer {...props} />
    </Suspense>
  );
}
