// The API layer's public face: the clients, the alert bus, the readers and the record adapters.
export * from './alertBus';
export * from './chatRecord';
export * from './client';
export * from './desktopGuard';
export * from './errors';
export * from './messageAdapter';
export * from './person';
export * from './records';
export * from './session';
export * from './sessionKeys';
