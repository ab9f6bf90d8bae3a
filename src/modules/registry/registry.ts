// The catalogue of side modules: one static descriptor per known module, each loading its code on first use.
import { History, Info, ListTodo, MessagesSquare, Ticket } from 'lucide-react';
import { loadOnce } from './loadOnce';
import { DESK_REQUEST_TYPE, MODULE_NAMES, MODULE_TITLES } from './texts';
import type { ModuleDescriptor, ModuleRegistry, ObjectStateOptions } from '../contract/types';

// A help-desk card's thread and state change go through the desk client, loaded with the call.
const deskClient = () => import('../DiZiri/deskApi').then((code) => code.deskChatApi);
const deskOpenThread = async (objectRef: string): Promise<unknown> => (await deskClient()).openThread(0, objectRef);
const deskSetObjectState = async (objectRef: string, stateCode: string, options: ObjectStateOptions) => {
  const note = typeof options.note === 'string' && options.note.trim() ? options.note.trim() : undefined;
  await (await deskClient()).changeStateByRef(objectRef, stateCode, options.revision, note);
  return true;
};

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
    load: loadOnce(() => import('../QzObjectTasks').then((code) => code.QzObjectTasksModule)),
  },
  {
    name: MODULE_NAMES.desk,
    title: MODULE_TITLES.desk,
    Icon: Ticket,
    load: loadOnce(() => import('../DiZiri').then((code) => code.DiZiriModule)),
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
