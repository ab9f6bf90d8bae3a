import { expect, test } from 'vitest';
import { EMPTY_SEARCH_HIGHLIGHT, mergeSearchHighlight, searchMarkOf, type SearchHighlight } from './scrollModel';

const LINKS = { filter: 'links', matchType: 'link' };
const highlight = (patch: Partial<SearchHighlight>) => mergeSearchHighlight(EMPTY_SEARCH_HIGHLIGHT, patch);

test.each<[string, Partial<SearchHighlight>, string]>([
  ['not a result', { filter: 'links', resultMessageIds: [5] }, 'none'],
  ['a result of the links filter', { filter: 'links', resultMessageIds: [9] }, 'hit'],
  ['a result found by its chat message id', { filter: 'links', resultMessageIds: [70] }, 'hit'],
  [
    'matched as text only',
    { filter: 'all', resultMessageIds: [9], resultMetaByMessageId: { 9: { matchTypes: ['text'], matchRanges: [] } } },
    'none',
  ],
  [
    'matched as a link',
    { filter: 'all', resultMessageIds: [9], resultMetaByMessageId: { 9: { matchTypes: ['link'], matchRanges: [] } } },
    'hit',
  ],
  ['the active result', { filter: 'links', resultMessageIds: [9], activeMessageId: 70 }, 'active'],
])('links of message 9 (chat message 70): %s', (_, patch, mark) => {
  expect(searchMarkOf(highlight(patch), 9, 70, LINKS)).toBe(mark);
});
