// Side modules of the chat window: the registry, the loader of the server's list, object routing and the
// panel contract.
export { chatModuleRegistry, makeRegistry } from './registry';
export { loadChatModules } from './loadChatModules';
export { useChatModules } from './useChatModules';
export { parseObjectRef, type ObjectRef } from './objectRef';
export { owningModuleOf, setObjectState } from './objectRouting';
export { moduleEnvOf, moduleRoleOf } from './env';
export { DESK_REQUEST_TYPE, MODULE_NAMES, MODULE_TITLES, moduleTabId } from './texts';
export type * from '../contract/types';
