// The provider steps, loaded on first use per catalogue key (e-mail has none: only existing mailboxes).
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { ChannelProviderKey } from '../../../../api/settings';
import type { ProviderStepProps } from '../types';

type Step = LazyExoticComponent<ComponentType<ProviderStepProps>>;

export const PROVIDER_STEPS: Partial<Record<ChannelProviderKey, Step>> = {
  'telegram-bot': lazy(() => import('./TelegramBotStep')),
  'telegram-user': lazy(() => import('./TelegramUserStep')),
  whatsapp: lazy(() => import('./WhatsAppStep')),
  'max-bot': lazy(() => import('./MaxBotStep')),
  'max-user': lazy(() => import('./MaxUserStep')),
  vk: lazy(() => import('./VkStep')),
  avito: lazy(() => import('./AvitoStep')),
};
