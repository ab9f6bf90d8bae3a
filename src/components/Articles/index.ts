export { MessageArticle, withoutArticleMedia } from './MessageArticle';
export { ArticleComposerSlot, type ArticleComposerSlotProps } from './ArticleComposerSlot';
export { ARTICLE_UI_TEXTS } from './texts';
