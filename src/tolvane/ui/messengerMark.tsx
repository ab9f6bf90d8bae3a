// Our own small marks for the outside messengers a chat can come through, for when the backend sends no icon:
// a coloured badge with a letter or two (email and SMS get a line glyph). Not the messengers' own artwork.
import { Mail, MessageSquareText } from 'lucide-react';

export interface Messenger {
  key: string;
  /** The messenger's name, read out when the backend gives no title. */
  name: string;
  letters?: string;
  /** Badge colour; white letters on it keep at least 4.5:1. */
  color?: string;
}

const MESSENGERS: Messenger[] = [
  { key: 'telegram', name: 'Telegram', letters: 'T', color: '#0369a1' },
  { key: 'whatsapp', name: 'WhatsApp', letters: 'W', color: '#15803d' },
  { key: 'viber', name: 'Viber', letters: 'V', color: '#6d28d9' },
  { key: 'vk', name: 'ВКонтакте', letters: 'VK', color: '#1d4ed8' },
  { key: 'ok', name: 'Одноклассники', letters: 'OK', color: '#c2410c' },
  { key: 'max', name: 'MAX', letters: 'M', color: '#7c3aed' },
  { key: 'avito', name: 'Авито', letters: 'A', color: '#0f766e' },
  { key: 'email', name: 'Электронная почта' },
  { key: 'sms', name: 'SMS' },
];

const ALIASES: ReadonlyMap<string, string> = new Map([
  ['tg', 'telegram'],
  ['tgbot', 'telegram'],
  ['wa', 'whatsapp'],
  ['wapp', 'whatsapp'],
  ['vkontakte', 'vk'],
  ['odnoklassniki', 'ok'],
  ['mail', 'email'],
]);

/** The known messenger a channel code names ("telegram_userapi", "tg", "WhatsApp"…), else null. */
export function messengerOf(...codes: unknown[]): Messenger | null {
  for (const code of codes) {
    if (typeof code !== 'string') continue;
    const plain = code.toLowerCase().replace(/[^a-z]/g, '');
    if (!plain) continue;
    const key = ALIASES.get(plain) ?? plain;
    const found = MESSENGERS.find((entry) => key === entry.key || (entry.key.length >= 3 && key.startsWith(entry.key)));
    if (found) return found;
  }
  return null;
}

export interface MessengerMarkProps {
  messenger: Messenger;
  size?: number;
  /** The accessible name; the messenger's own name when not given. */
  title?: string;
  className?: string;
}

export function MessengerMark({ messenger, size = 14, title, className }: MessengerMarkProps) {
  const label = title || messenger.name;
  if (!messenger.letters) {
    const Glyph = messenger.key === 'email' ? Mail : MessageSquareText;
    return <Glyph className={className} size={size} role="img" aria-label={label} data-messenger={messenger.key} />;
  }
  const two = messenger.letters.length > 1;
  return (
    <svg
      className={className}
      width={size}
      height={size}
      viewBox="0 0 16 16"
      role="img"
      aria-label={label}
      data-messenger={messenger.key}
    >
      <title>{label}</title>
      <circle cx="8" cy="8" r="8" fill={messenger.color} />
      <text
        x="8"
        y={two ? 10.6 : 11.6}
        textAnchor="middle"
        fill="#ffffff"
        fontSize={two ? 7 : 10}
        fontWeight="700"
        fontFamily="Inter, ui-sans-serif, system-ui, sans-serif"
        aria-hidden="true"
      >
        {messenger.letters}
      </text>
    </svg>
  );
}
