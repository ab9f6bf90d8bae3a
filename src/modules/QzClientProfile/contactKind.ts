// The contact kinds and the guess of a typed value's kind: every rule that matches adds a candidate, the most
// confident wins (ties keep the rules' order).
export const CONTACT_KINDS: readonly (readonly [string, string])[] = [
  ['phone', 'Телефон'],
  ['email', 'Email'],
  ['telegram', 'Telegram'],
  ['url', 'Ссылка'],
  ['max', 'MAX'],
  ['whatsapp', 'WhatsApp'],
  ['vk', 'VK'],
  ['avito', 'Авито'],
  ['viber', 'Viber'],
  ['username', 'Никнейм'],
  ['ok', 'Одноклассники'],
  ['skype', 'Skype'],
  ['slack', 'Slack'],
  ['discord', 'Discord'],
  ['facebook', 'Facebook'],
  ['instagram', 'Instagram'],
  ['linkedin', 'LinkedIn'],
  ['github', 'GitHub'],
  ['gitlab', 'GitLab'],
  ['wechat', 'WeChat'],
  ['line', 'LINE'],
  ['signal', 'Signal'],
  ['other', 'Тип не определён'],
];

const LABELS = new Map(CONTACT_KINDS);

export function contactKindCode(kind: unknown): string {
  const code = typeof kind === 'string' ? kind.trim().toLowerCase() : '';
  return code || 'other';
}

export function contactKindLabel(kind: unknown): string {
  const code = contactKindCode(kind);
  return LABELS.get(code) ?? code;
}

export interface KindGuess {
  kind: string;
  confidence: number;
  normalizedValue: string;
  candidates: { kind: string; confidence: number }[];
}

const link = (domains: string) => new RegExp(`^(?:https?://)?(?:www\\.)?(?:${domains})(?:[/?#]|$)`, 'i');
const hasDomain = (domains: string) => new RegExp(`(?:^|[/.@])(?:${domains})(?:[/?#:]|$)`, 'i');

const EMAIL = /^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,63}$/;
const HANDLE = /^@?[A-Za-z0-9_]{5,32}$/;
const HOST_LIKE = /^[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,63}(?:[/?#]\S*)?$/;

type Rule = [kind: string, test: (value: string, lower: string) => number];

const RULES: Rule[] = [
  ['email', (v) => (EMAIL.test(v) ? 0.99 : v.includes('@') && !/\s/.test(v) ? 0.65 : 0)],
  [
    'telegram',
    (v, l) =>
      link('t\\.me|telegram\\.me|telegram\\.org').test(l) || l.startsWith('tg://')
        ? 0.95
        : HANDLE.test(v)
          ? v.startsWith('@')
            ? 0.92
            : 0.78
          : 0,
  ],
  [
    'whatsapp',
    (_v, l) => (link('wa\\.me|whatsapp\\.com|api\\.whatsapp\\.com').test(l) || l.startsWith('whatsapp:') ? 0.93 : 0),
  ],
  ['viber', (_v, l) => (l.startsWith('viber://') || l.includes('viber.com') ? 0.92 : 0)],
  ['skype', (_v, l) => (l.startsWith('skype:') || l.startsWith('live:') ? 0.9 : 0)],
  ['slack', (_v, l) => (hasDomain('slack\\.com').test(l) ? 0.9 : 0)],
  [
    'discord',
    (v, l) => (link('discord\\.gg|discord\\.com|discordapp\\.com').test(l) || /^.{2,32}#\d{4}$/.test(v) ? 0.9 : 0),
  ],
  ['vk', (_v, l) => (link('vk\\.com|vk\\.ru|m\\.vk\\.com').test(l) ? 0.9 : 0)],
  ['facebook', (_v, l) => (link('facebook\\.com|fb\\.com|m\\.facebook\\.com|fb\\.me').test(l) ? 0.9 : 0)],
  ['instagram', (_v, l) => (link('instagram\\.com|instagr\\.am').test(l) ? 0.9 : 0)],
  ['linkedin', (_v, l) => (link('linkedin\\.com|lnkd\\.in').test(l) ? 0.9 : 0)],
  ['github', (_v, l) => (link('github\\.com').test(l) ? 0.9 : 0)],
  ['gitlab', (_v, l) => (link('gitlab\\.com').test(l) || /^(?:https?:\/\/)?gitlab\./.test(l) ? 0.88 : 0)],
  ['wechat', (_v, l) => (l.startsWith('wechat:') || l.includes('weixin') || l.includes('wechat') ? 0.75 : 0)],
  ['line', (_v, l) => (link('line\\.me').test(l) || l.startsWith('line:') ? 0.8 : 0)],
  ['signal', (_v, l) => (link('signal\\.me|signal\\.group').test(l) || l.startsWith('signal:') ? 0.82 : 0)],
  ['url', (v) => (/^[A-Za-z]+:\/\//.test(v) || /^www\./i.test(v) || HOST_LIKE.test(v) ? 0.86 : 0)],
  [
    'phone',
    (v) => {
      const digits = v.replace(/\D/g, '').length;
      if (digits < 7 || digits > 15) return 0;
      return /^\+?[\d\s().-]+$/.test(v) ? 0.9 : 0.55;
    },
  ],
];

function normalized(kind: string, value: string): string {
  if (kind === 'phone') return (value.startsWith('+') ? '+' : '') + value.replace(/\D/g, '');
  if (kind !== 'url') return value;
  try {
    if (/^[A-Za-z]+:\/\//.test(value)) return new URL(value).toString();
    const url = new URL(`https://${value}`);
    return `${url.host}${url.pathname}${url.search}${url.hash}`.replace(/\/$/, '');
  } catch {
    return value;
  }
}

export function detectContactKind(input: string): KindGuess {
  const value = input.trim();
  if (!value) return { kind: 'other', confidence: 0, normalizedValue: '', candidates: [] };
  const lower = value.toLowerCase();
  const candidates = RULES.map(([kind, rule]) => ({ kind, confidence: rule(value, lower) }))
    .filter((candidate) => candidate.confidence > 0)
    .sort((a, b) => b.confidence - a.confidence);
  const best = candidates[0] ?? { kind: 'other', confidence: 0.2 };
  return { kind: best.kind, confidence: best.confidence, normalizedValue: normalized(best.kind, value), candidates };
}
