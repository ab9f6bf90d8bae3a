import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fireEvent, render, screen } from '@testing-library/react';
import { AVATAR_COLOR_PAIRS, avatarColorIndex } from '../../../tolvane/ui';
import { RowAvatar } from './RowMarks';

const avatar = (chatIcon: string) =>
  render(<RowAvatar row={{ chatIcon }} self={false} compact={false} name="Анна Клиентова" online={false} />);

it('a row avatar shows the initials under its picture until it loads, and only the initials if it fails', () => {
  const { container, rerender } = avatar('https://chat.example/a.png');
  const picture = () => container.querySelector('img');
  expect(screen.getByRole('img', { name: 'Анна Клиентова' }).textContent).toBe('АК');
  expect(picture()?.hasAttribute('data-qzchat-loaded')).toBe(false);
  fireEvent.load(picture()!);
  expect(picture()?.hasAttribute('data-qzchat-loaded')).toBe(true);

  // Another picture (a recycled row) starts over: not loaded, not hidden.
  rerender(
    <RowAvatar row={{ chatIcon: 'https://chat.example/b.png' }} self={false} compact={false} name="Б" online={false} />,
  );
  expect(picture()?.hasAttribute('data-qzchat-loaded')).toBe(false);
  fireEvent.error(picture()!);
  expect(picture()?.hidden).toBe(true);
  expect(screen.getByRole('img', { name: 'Б' }).textContent).toBe('Б');
});

it("the initials' tone of a row avatar is the UI kit's colour pair of the name, one style rule per pair", () => {
  const css = readFileSync(join(__dirname, 'rowPaint.css'), 'utf8');
  const rules = [...css.matchAll(/\[data-qzchat-tone='(\d+)'\] \{\s*background: ([^;]+);/g)];
  expect(rules.map(([, tone, background]) => [Number(tone), background])).toEqual(
    AVATAR_COLOR_PAIRS.map(([first, second], tone) => [tone, `linear-gradient(145deg, ${first} 0%, ${second} 100%)`]),
  );
  const { container } = avatar('');
  const initials = container.querySelector('.qz-ui-user-avatar__fallback');
  expect(initials?.getAttribute('data-qzchat-tone')).toBe(String(avatarColorIndex('Анна Клиентова')));
});
