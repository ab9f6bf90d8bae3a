export * from './backend';
export * from './directLan';
export * from './nativeLan';
export * from './presence';
export * from './settings';
export { LAN_TEXTS } from './texts';
export * from './useLanAutoDownload';
