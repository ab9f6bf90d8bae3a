import { render, screen } from '@testing-library/react';
import './testing/domStubs';
import { setAvatarUrlResolver, UserAvatar, UserAvatarWithStatus } from './avatar';
import { AVATAR_COLOR_PAIRS, avatarBackground, avatarInitials, avatarNameHash } from './avatarColors';

describe('avatar initials', () => {
  it.each([
    ['Иванова Мария Петровна', 'ИМ'],
    ['  анна  ', 'А'],
    ['john 2nd', 'J2'],
    ['😀 Весёлый', '😀'],
    ['☀️ Утро', '☀️'],
    ['❤ love', '❤'],
    ['1 января', '1Я'],
    ['', ''],
  ])('%j → %j', (name, initials) => {
    expect(avatarInitials(name)).toBe(initials);
  });
});

describe('avatar colour', () => {
  // Reference values of FNV-1a 32 over code points, computed apart from this code.
  it.each([
    ['avatar', 0x223449c4],
    ['Иван', 0x114d4170],
    ['😀', 0x0650a71f],
  ])('hash of %j', (name, hash) => {
    expect(avatarNameHash(name)).toBe(hash);
  });

  it('an empty name is coloured as "avatar"; the pair is picked by the hash modulo 8', () => {
    expect(avatarNameHash('')).toBe(avatarNameHash('avatar'));
    const [first, second] = AVATAR_COLOR_PAIRS[0];
    expect(avatarBackground('Иван')).toBe(`linear-gradient(145deg, ${first} 0%, ${second} 100%)`);
    expect(avatarBackground('Иван', true)).toBe(first);
  });

  it('the fallback shows the initials on the name colour and the online badge reads "В сети"', () => {
    render(<UserAvatarWithStatus userName="Иван Петров" isOnline />);
    const fallback = screen.getByText('ИП');
    expect(fallback.style.getPropertyValue('--qz-avatar-bg')).toBe(avatarBackground('Иван Петров'));
    expect(screen.getByRole('img', { name: 'В сети' })).toBeTruthy();
  });

  it('passes the image address through the configured resolver', () => {
    const seen: string[] = [];
    setAvatarUrlResolver((value) => {
      seen.push(value);
      return `https://chat.example/api${value}`;
    });
    try {
      render(<UserAvatar avatar="/files/a.png" userName="Ян" />);
      expect(seen).toEqual(['/files/a.png']);
      expect(screen.getByText('Я')).toBeTruthy();
    } finally {
      setAvatarUrlResolver(null);
    }
  });
});
