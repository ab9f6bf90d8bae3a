// The attachments of a bubble: the image block (first in the bubble) and the document list (after the captions).
export { MessageImages } from './MessageImages';
export { MessageDocuments } from './MessageDocuments';
