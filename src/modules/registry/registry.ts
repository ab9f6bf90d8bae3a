// The catalogue of side modules: one static descriptor per known module. The task placeholder, the customer card,
// the customer history and the conversation workflow have code in this build; the others load as "not built" and
// are left out like an unknown name.
import { History, Info, ListTodo, MessagesSquare, Ticket } from 'lucide-react';
import { loadOnce, notBuilt } from './loadOnce';
import { DESK_REQUEST_TYPE, MODULE_NAMES, MODULE_TITLES } from './texts';
import type { ModuleDescriptor, ModuleRegistry } from '../contract/types';

// The help-desk client (deskChatApi) that opens a request's thread and changes its state is not built yet:
// until it is, a help-desk card has no thread (null) and a state change is not applied (false). Neither sends
// anything.
const deskOpenThread = async (_objectRef: string): Promise<unknown> => null;
const deskSetObjectState = async (): Promise<boolean> => false;

const DESCRIPTORS: ModuleDescriptor[] = [
  {
    name: MODULE_NAMES.task,
    title: MODULE_TITLES.task,
    Icon: ListTodo,
    load: loadOnce(() => import('../QzTask').then((code) => code.QzTaskModule)),
  },
  {
    name: MODULE_NAMES.crmHistory,
    title: MODULE_TITLES.crmHistory,
    Icon: History,
    load: loadOnce(() => import('../QzCrmHistory').then((code) => code.QzCrmHistoryModule)),
  },
  {
    name: MODULE_NAMES.clientProfile,
    title: MODULE_TITLES.clientProfile,
    Icon: Info,
    load: loadOnce(() => import('../QzClientProfile').then((code) => code.QzClientProfileModule)),
  },
  {
    name: MODULE_NAMES.conversationWorkflow,
    title: MODULE_TITLES.conversationWorkflow,
    Icon: MessagesSquare,
    load: loadOnce(() => import('../QzConversationWorkflow').then((code) => code.QzConversationWorkflowModule)),
  },
  {
    name: MODULE_NAMES.objectTasks,
    title: MODULE_TITLES.objectTasks,
    Icon: ListTodo,
    load: loadOnce(notBuilt(MODULE_NAMES.objectTasks)),
  },
  {
    name: MODULE_NAMES.desk,
    title: MODULE_TITLES.desk,
    Icon: Ticket,
    load: loadOnce(notBuilt(MODULE_NAMES.desk)),
    objectTypes: [DESK_REQUEST_TYPE],
    openThread: deskOpenThread,
    setObjectState: deskSetObjectState,
  },
];

/** Builds a registry keyed by name (tests build their own from descriptors of their own). */
export function makeRegistry(descriptors: readonly ModuleDescriptor[]): ModuleRegistry {
  return new Map(descriptors.map((descriptor) => [descriptor.name, descriptor]));
}

export const chatModuleRegistry: ModuleRegistry = makeRegistry(DESCRIPTORS);
