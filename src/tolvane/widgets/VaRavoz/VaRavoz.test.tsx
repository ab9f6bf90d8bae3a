import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import '../../ui/testing/domStubs';
import type { DraftFile } from '../../../api/decoders/fileDraft';
import { iconFile, tileSize } from './fileFacts';
import { IconPicker } from './SingleForms';

const icon: DraftFile = {
  fileid: '1',
  id_file: '9',
  file: '/f/1',
  name: 'icon.png',
  ext: 'png',
  type: 'img',
  fsize: '',
  preview: '/p/1.png',
  cm: '',
  sm: '',
  md: '',
  lg: '',
};

describe('file field forms', () => {
  it.each([
    [500, 'default', 240],
    [10, 'default', 32],
    [87.6, 'icon-picker', 88],
    ['small', 'default', 120],
    [undefined, 'default', 200],
    ['large', 'icon-picker', 200],
    [undefined, 'icon-picker', 120],
  ] as const)('a %s tile of the %s form is %i px', (size, variant, side) => {
    expect(tileSize(size, variant)).toBe(side);
  });

  it('names a picked icon "icon-<time>" with the extension from the name, else from the type', () => {
    const now = 1_700_000_000_000;
    expect(iconFile(new File(['x'], 'logo.webp', { type: 'image/webp' }), now).name).toBe(
      `icon-${now.toString(36)}.webp`,
    );
    const upper = iconFile(new File(['x'], 'LOGO.PNG', { type: 'image/svg+xml', lastModified: 5 }), now);
    expect(upper.name).toBe(`icon-${now.toString(36)}.svg`);
    expect([upper.type, upper.lastModified]).toEqual(['image/svg+xml', 5]);
    expect(iconFile(new File(['x'], 'logo', { type: 'image/x-icon' }), now).name).toMatch(/\.png$/);
  });

  it('offers "Вернуть стандартную иконку" only with a file and while not busy', () => {
    const props = { side: 120, disabled: false, error: null, onPick: () => {}, onDelete: () => {} };
    const { rerender } = render(<IconPicker {...props} file={icon} busy={false} />);
    expect(screen.getByLabelText('Вернуть стандартную иконку')).toBeTruthy();
    expect(screen.getByLabelText('Заменить изображение')).toBeTruthy();
    rerender(<IconPicker {...props} file={icon} busy />);
    expect(screen.queryByLabelText('Вернуть стандартную иконку')).toBeNull();
    rerender(<IconPicker {...props} file={null} busy={false} />);
    expect(screen.queryByLabelText('Вернуть стандартную иконку')).toBeNull();
    expect(screen.getByLabelText('Загрузить изображение')).toBeTruthy();
  });
});
