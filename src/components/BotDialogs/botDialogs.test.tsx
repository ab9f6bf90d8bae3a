import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BotsState } from '../BotsView';
import type { ProviderSnapshot } from '../BotsView/botsModel';

const api = vi.hoisted(() => ({
  botAccessList: vi.fn(),
  rolesList: vi.fn(),
  botAccessGrant: vi.fn(),
  botAccessRevoke: vi.fn(),
}));
vi.mock('../../api/groupApi', () => api);
const actions = vi.hoisted(() => ({ bindProvider: vi.fn(), unbindProvider: vi.fn() }));
vi.mock('./providerActions', () => actions);

import { BotAccessDialog } from './BotAccessDialog';
import { BotDialogsHost } from './BotDialogsHost';
import { BotProvidersDialog } from './BotProvidersDialog';

afterEach(cleanup);
beforeEach(() => {
  vi.clearAllMocks();
  api.botAccessList.mockResolvedValue({ success: true, data: [] });
  api.rolesList.mockResolvedValue({ success: true, data: [{ role_id: 3, title: 'Старшие' }] });
});

const bot = {
  code: 'SUPPORT',
  name: 'Поддержка',
  photo: '',
  is_active: true,
  effective_mode: '',
  default_mode: '',
  is_entrypoint: false,
  admin_actions: [],
};

describe('BotAccessDialog', () => {
  it('granting without a role says so and sends nothing', async () => {
    render(<BotAccessDialog open onOpenChange={() => undefined} bot={{ code: 'SUPPORT', name: 'Поддержка' }} />);
    await screen.findByText('Доступы не выданы');
    expect(screen.getByText('Поддержка (SUPPORT)')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Выдать' }));
    await screen.findByRole('alert');
    expect(screen.getByRole('alert').textContent).toBe('Выберите роль');
    expect(api.botAccessGrant).not.toHaveBeenCalled();
  });

  it('is never shown to someone who is not an administrator', () => {
    const bots = { allBots: [bot], selectedBot: bot } as unknown as BotsState;
    render(
      <BotDialogsHost
        userRole="operator"
        bots={bots}
        accessOpen
        setAccessOpen={() => undefined}
        providerState={null}
        setProviderState={() => undefined}
      />,
    );
    expect(api.botAccessList).not.toHaveBeenCalled();
    expect(screen.queryByText('Доступ к боту')).toBeNull();
  });
});

describe('BotProvidersDialog', () => {
  const item = (uuid: string, canUnbind: boolean) => ({
    channelAccountUuid: uuid,
    channel: 'telegram',
    provider: 'botapi',
    title: `Канал ${uuid}`,
    username: '',
    canonicalState: 'bound',
    state: 'connected' as const,
    stateLabel: '',
    boundBotCode: 'SUPPORT',
    canBind: false,
    canUnbind,
  });
  const snapshot: ProviderSnapshot = {
    contract: 'cb',
    botCode: 'SUPPORT',
    botName: 'Поддержка',
    capabilities: { can_view: true, can_manage: true, can_reassign: false, can_repair: false },
    actions: { bootstrap: null, bind: null, unbind: { method: 'POST', url: '/api/unbind' } },
    items: [item('a1', true), item('a2', false)],
  };

  it('declining the unbind question sends nothing; a row that cannot be unbound is disabled', async () => {
    const reload = vi.fn();
    render(
      <BotProvidersDialog
        state={{ screen: 'connected', bot }}
        bots={[bot]}
        snapshotsByBotCode={new Map([['SUPPORT', snapshot]])}
        loadingByBotCode={new Set()}
        failedByBotCode={new Map()}
        onStateChange={() => undefined}
        onReloadAll={() => undefined}
        onReloadBot={reload}
        onClose={() => undefined}
      />,
    );
    const locked = await screen.findByRole('button', { name: 'Отключить: Канал a2' });
    expect((locked as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Отключить: Канал a1' }));
    await screen.findByText('Отключить Канал a1?');
    fireEvent.click(screen.getByRole('button', { name: 'Отмена' }));
    await waitFor(() => expect(screen.queryByText('Отключить Канал a1?')).toBeNull());
    expect(actions.unbindProvider).not.toHaveBeenCalled();
    expect(reload).not.toHaveBeenCalled();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Отключить: Канал a1' }).disabled).toBe(false);
  });
});
