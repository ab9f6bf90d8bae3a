// Initials and the fallback colour of a user avatar.

const LEADING_EMOJI = /^(?:\p{Extended_Pictographic}|\p{Emoji_Presentation}|[\u2600-\u27BF])\uFE0F?/u;
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;

export function avatarInitials(name: string | null | undefined): string {
  const text = (name ?? '').trim();
  if (!text) return '';
  const emoji = LEADING_EMOJI.exec(text);
  if (emoji) return emoji[0];
  const letters: string[] = [];
  for (const word of text.split(/\s+/)) {
    if (letters.length === 2) break;
    const letter = LETTER_OR_DIGIT.exec(word);
    if (letter) letters.push(letter[0]);
  }
  return letters.join('').toUpperCase();
}

export const AVATAR_COLOR_PAIRS: ReadonlyArray<readonly [string, string]> = [
  ['#5fa8d7', '#4f98ca'],
  ['#58b6cb', '#48a7be'],
  ['#60b879', '#51aa6c'],
  ['#8290d4', '#7482ca'],
  ['#9a7ac8', '#8b6dbb'],
  ['#dd7193', '#cf6687'],
  ['#dc756e', '#cf6863'],
  ['#de9958', '#cf884b'],
];

/** FNV-1a, 32 bits, over the code points of the name (not its UTF-16 units). */
export function avatarNameHash(name: string | null | undefined): number {
  const text = (name ?? '').trim() || 'avatar';
  let hash = 2166136261;
  for (const char of text) {
    hash ^= char.codePointAt(0) ?? 0;
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

/** The place of the name's colours in `AVATAR_COLOR_PAIRS`. */
export function avatarColorIndex(name: string | null | undefined): number {
  return avatarNameHash(name) % AVATAR_COLOR_PAIRS.length;
}

export function avatarColorPair(name: string | null | undefined): readonly [string, string] {
  return AVATAR_COLOR_PAIRS[avatarColorIndex(name)];
}

export function avatarBackground(name: string | null | undefined, solid = false): string {
  const [first, second] = avatarColorPair(name);
  return solid ? first : `linear-gradient(145deg, ${first} 0%, ${second} 100%)`;
}
