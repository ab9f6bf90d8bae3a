import { fireEvent, render, screen } from '@testing-library/react';
import { apiClient } from '../../api/client';
import { moduleEnvOf } from '../registry/env';
import { QzTaskPanel } from './QzTaskPanel';
import { taskSubtitle } from './texts';

describe('taskSubtitle', () => {
  it.each([
    ['', 'operator', 'role: operator'],
    ['SESSION-1', 'admin', 'session: SESSION-1 · role: admin'],
    ['SESSION-1', '', 'session: SESSION-1'],
    ['', '', '—'],
  ])('%j and %j', (session, role, expected) => {
    expect(taskSubtitle(session, role)).toBe(expected);
  });
});

describe('QzTaskPanel', () => {
  it('shows the conversation it was opened with and the placeholder list', () => {
    const { container } = render(<QzTaskPanel env={moduleEnvOf('operator', '  ', null)} />);
    const subtitle = screen.getByText('role: operator');
    expect(subtitle.getAttribute('title')).toBe('role: operator');
    expect(screen.getByRole('region', { name: 'Список задач' }).textContent).toContain(
      'Пусто. Это заглушка модуля QzTask. Следующий шаг — определить API и модель данных.',
    );
    expect(container.querySelectorAll('.qz-task-module__placeholder')).toHaveLength(3);
  });

  it('a role the panels do not know reads as user', () => {
    render(<QzTaskPanel env={moduleEnvOf('superuser', 'S-2', null)} />);
    expect(screen.getByText('session: S-2 · role: user')).toBeTruthy();
  });

  it('pressing either button changes nothing and sends nothing', () => {
    const post = vi.spyOn(apiClient, 'post');
    const get = vi.spyOn(apiClient, 'get');
    const { container } = render(<QzTaskPanel env={moduleEnvOf('operator', 'S-1', null)} />);
    const before = container.innerHTML;
    fireEvent.click(screen.getByRole('button', { name: 'Обновить' }));
    fireEvent.click(screen.getByRole('button', { name: 'Создать задачу' }));
    expect(container.innerHTML).toBe(before);
    expect(post).not.toHaveBeenCalled();
    expect(get).not.toHaveBeenCalled();
  });
});
