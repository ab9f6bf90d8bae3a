import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { previewBootstrap } from './bootstrap';
import { PROFILE_TEXTS } from '../../platform/texts';
import { ProfileManagerScreen } from './ProfileManagerScreen';
import { rememberServerProblem } from './serverProblem';
import type { DesktopBootstrapResult, DiZiritopProfile } from '../../platform/bridge/records';

const profile: DiZiritopProfile = {
  id: 'p-ui000001',
  title: 'Офис',
  origin: 'https://office.example',
  source: { type: 'file', url: null, fileName: 'office.yaml', lastHash: null },
  createdAt: '1',
  updatedAt: null,
  lastUser: { name: 'Анна', role: null, avatar: null },
};

function record(patch: Partial<DesktopBootstrapResult>): DesktopBootstrapResult {
  return { ...previewBootstrap(), ...patch };
}

afterEach(() => {
  localStorage.clear();
  delete window.__DEZAVU_IPC__;
  vi.restoreAllMocks();
});

describe('ProfileManagerScreen', () => {
  it('offers no continue when the record needs a profile even with a runtime', () => {
    render(<ProfileManagerScreen initialBootstrap={record({ activeRuntime: {}, needsProfile: true })} allowContinue />);
    expect(screen.queryByText(PROFILE_TEXTS.continueCurrent)).toBeNull();
    expect(screen.getByRole('heading', { name: PROFILE_TEXTS.emptyTitle })).toBeTruthy();
  });

  it('asks for an address when the form is submitted blank', () => {
    const { container } = render(<ProfileManagerScreen initialBootstrap={record({})} />);
    fireEvent.change(screen.getByPlaceholderText(PROFILE_TEXTS.inputPlaceholder), { target: { value: '   ' } });
    fireEvent.submit(container.querySelector('form')!);
    expect(screen.getByRole('alert').textContent).toBe(PROFILE_TEXTS.emptyInput);
  });

  it('shows a profile row with its texts and a disabled refresh for a file profile', () => {
    render(
      <ProfileManagerScreen
        initialBootstrap={record({ profiles: [profile], activeProfileId: 'p-ui000001', needsProfile: false })}
      />,
    );
    expect(screen.getByText('office.yaml')).toBeTruthy();
    expect(screen.getByText('Последний вход: Анна')).toBeTruthy();
    expect(screen.getByText(PROFILE_TEXTS.active)).toBeTruthy();
    const refresh = screen.getByRole<HTMLButtonElement>('button', { name: 'Обновить конфигурацию профиля Офис' });
    expect(refresh.disabled).toBe(true);
    expect(refresh.title).toBe(PROFILE_TEXTS.refreshFileProfileTitle);
  });

  it('a failed selection shows the fixed text and an unusable hand-over stays on the screen', async () => {
    let reject = true;
    window.__DEZAVU_IPC__ = {
      windowLabel: 'main',
      invoke: async (name) => {
        if (name === 'qz_profile_set_active' && reject) throw 'Некорректный profileId';
        return { ...record({ profiles: [profile] }), profile, activeProfileId: profile.id, activeRuntime: null };
      },
      listen: () => 0,
      unlisten: () => undefined,
    };
    const ready = vi.fn();
    render(
      <ProfileManagerScreen
        initialBootstrap={record({ profiles: [profile], needsProfile: false })}
        onProfileReady={ready}
      />,
    );
    fireEvent.click(screen.getByText('Офис'));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe(PROFILE_TEXTS.selectFailed));
    reject = false;
    fireEvent.click(screen.getByText('Офис'));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    await waitFor(() => expect((screen.getByText('Офис').closest('button') as HTMLButtonElement).disabled).toBe(false));
    expect(ready).not.toHaveBeenCalled();
  });

  it("a server's last problem shows on its card, with the address ready to change", () => {
    rememberServerProblem(profile.id, { kind: 'unreachable', address: 'https://office.example' });
    render(<ProfileManagerScreen initialBootstrap={record({ profiles: [profile], needsProfile: false })} />);
    expect(screen.getByText('Сервер по адресу https://office.example не отвечает.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: PROFILE_TEXTS.changeAddress }));
    const input = screen.getByRole<HTMLInputElement>('textbox', { name: PROFILE_TEXTS.addressLabel });
    expect(input.value).toBe('https://office.example');
    expect(document.activeElement).toBe(input);
    expect(screen.getByText('Новый адрес заменит профиль «Офис».', { exact: false })).toBeTruthy();
  });

  it('deleting a profile asks first; "Отмена" keeps it', async () => {
    const invoke = vi.fn(async () => record({ profiles: [] }));
    window.__DEZAVU_IPC__ = { windowLabel: 'main', invoke, listen: () => 0, unlisten: () => undefined };
    render(<ProfileManagerScreen initialBootstrap={record({ profiles: [profile], needsProfile: false })} />);
    fireEvent.click(screen.getByRole('button', { name: 'Удалить профиль Офис' }));
    const dialog = await screen.findByRole('alertdialog', { name: 'Удалить профиль «Офис»?' });
    expect(dialog.textContent).toContain(PROFILE_TEXTS.deleteConfirmText);
    fireEvent.click(screen.getByRole('button', { name: 'Отмена' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(invoke).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Удалить профиль Офис' }));
    fireEvent.click(await screen.findByRole('button', { name: PROFILE_TEXTS.deleteConfirm }));
    await screen.findByRole('heading', { name: PROFILE_TEXTS.emptyTitle });
    expect(invoke.mock.calls.map((call) => call.slice(0, 2))).toEqual([
      ['qz_profile_delete', { profileId: profile.id }],
    ]);
  });
});
