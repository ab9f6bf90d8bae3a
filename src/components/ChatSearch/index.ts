export { ChatSearchBar } from './ChatSearchBar';
export { useChatSearch, type ChatSearchState } from './useChatSearch';
export { SEARCH_TEXTS } from './texts';
