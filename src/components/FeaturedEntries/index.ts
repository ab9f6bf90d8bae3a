export { Contacts, FeaturedChatEntries, type FeaturedChatEntriesProps } from './FeaturedChatEntries';
