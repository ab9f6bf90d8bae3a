// Module names (the registry keys, the server's names) and their default tab titles.
export const MODULE_NAMES = {
  task: 'QzTask',
  crmHistory: 'QzCrmHistory',
  clientProfile: 'QzClientProfile',
  conversationWorkflow: 'QzConversationWorkflow',
  objectTasks: 'QzObjectTasks',
  desk: 'DiZiri',
} as const;

export const MODULE_TITLES = {
  task: 'Задачи',
  crmHistory: 'История',
  clientProfile: 'Клиент',
  conversationWorkflow: 'Диалог',
  objectTasks: 'Задачи клиента',
  desk: 'Обращения',
} as const;

/** The object type code of help-desk requests. */
export const DESK_REQUEST_TYPE = 'QZ_DESK_REQUEST';

/** The side panel's tab id of a module. */
export const moduleTabId = (name: string): string => `mod:${name}`;
