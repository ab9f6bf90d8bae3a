// The steps' plain rules: the VK group id, the VK rights texts, the Telegram phone.
import type { VkInspection } from '../../../../api/decoders/channelConnector';
import { STEP_TEXTS } from '../texts';

const VK = STEP_TEXTS.vk;

/** "club123", "public123" or an address holding them give "123"; otherwise the text itself; no blanks. */
export function vkGroupId(text: string): string {
  const found = /(?:club|public)(\d+)/i.exec(text);
  const id = found ? found[1] : text;
  return id.replace(/^[\s-]+/, '').replace(/\s+/g, '');
}

export function vkRightsText(inspection: VkInspection): string {
  if (inspection.setupMode === 'auto') return VK.auto;
  return inspection.canSendMessages ? VK.manual : VK.noMessages;
}

/** The missing media rights, or '' when the key may send media. */
export function vkMediaText(inspection: VkInspection): string {
  const missing = inspection.missingMediaPermissions;
  if (inspection.canSendMedia) return '';
  const photos = missing.includes('photos');
  const docs = missing.includes('docs');
  return (
    VK.mediaStart +
    (photos ? VK.photos : '') +
    (missing.length > 1 ? VK.and : '') +
    (docs ? VK.docs : '') +
    VK.mediaEnd +
    VK.mediaRecreate
  );
}

/** Blanks, brackets, dots and hyphens out; 11 digits from 8 become +7…; 8-16 digits get a "+". */
export function normalizeTelegramPhone(text: string): string {
  const compact = text.replace(/[\s().-]/g, '');
  if (/^8\d{10}$/.test(compact)) return `+7${compact.slice(-10)}`;
  if (/^\d{8,16}$/.test(compact)) return `+${compact}`;
  return compact;
}

export const isTelegramPhone = (phone: string) => /^\+\d{8,16}$/.test(phone);
