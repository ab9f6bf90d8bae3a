// The settings service: client, the channel cache and the provider catalogue.
export * from './chatSettingsApi';
export * from './channelsCache';
export * from './channelProviders';
export { encodeSettingsForm } from './formEncoding';
export { SETTINGS_API_TEXTS } from './texts';
