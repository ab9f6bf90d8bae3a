export { ChatWindowHeader, type ChatWindowHeaderProps } from './ChatWindowHeader';
