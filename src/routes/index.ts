// Chat addresses, hash routes, links and opening a chat by address.
export * from './chatAddress';
export * from './chatRoutes';
export * from './chatLinks';
