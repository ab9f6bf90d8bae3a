export { BotDialogsHost, type BotDialogsHostProps } from './BotDialogsHost';
