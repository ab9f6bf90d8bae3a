// The staff menu's in-page events and how it opens the connector wizard.
export const SETUP_CHANGED_EVENT = 'dezavu:setup:changed';
export const WORKING_HOURS_EVENT = 'qz:chat:working-hours';

export const CONNECT_MENU_OPTIONS = {
  service: 'Chat',
  heading: 'Подключить мессенджер',
  featuredProviders: ['telegram-bot', 'max-bot', 'vk'],
  secondaryProviders: 'rest',
} as const;
