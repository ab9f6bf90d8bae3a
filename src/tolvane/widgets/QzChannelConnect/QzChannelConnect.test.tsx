import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { connectorOf } from '../../../api/decoders/channelConnector';
import type { ConnectorClient } from './connectorClient';
import { QzChannelConnect } from './QzChannelConnect';

afterEach(cleanup);

const mailbox = connectorOf({
  id: 5,
  channel: 'email',
  provider: 'smtp',
  title: 'support@example.org',
  status: 'ok',
  channel_account_uuid: 'mail-5',
})!;

function fakeApi() {
  const mocks = {
    listConnectors: vi.fn(async () => [mailbox]),
    checkHealth: vi.fn(async (_id: number) => ({ ok: true, connector: null, error: undefined as string | undefined })),
    getConnector: vi.fn(async () => mailbox),
    attachService: vi.fn(async (_uuid: string, _service: string) => undefined),
    ensureWebhook: vi.fn(async () => undefined),
  };
  return { mocks, client: mocks as unknown as ConnectorClient };
}

describe('QzChannelConnect', () => {
  it('an e-mail box is chosen among existing ones only, and finalising it sets no webhook', async () => {
    const { mocks, client } = fakeApi();
    const onConnected = vi.fn();
    render(<QzChannelConnect service="Chat" provider="smtp" api={client} onConnected={onConnected} />);
    await screen.findByText('support@example.org');
    expect(screen.queryByRole('button', { name: /Подключить новый/ })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Выбрать' }));
    await screen.findByText('Канал подключён');
    expect(mocks.attachService).toHaveBeenCalledWith('mail-5', 'Chat');
    expect(mocks.ensureWebhook).not.toHaveBeenCalled();
    expect(onConnected).toHaveBeenCalledWith(expect.objectContaining({ connectorUuid: 'mail-5', reused: true }));
    // A preselected provider offers no "connect more".
    expect(screen.queryByRole('button', { name: 'Подключить ещё' })).toBeNull();
  });

  it('an unknown provider stops at the error stage without loading', async () => {
    const { mocks, client } = fakeApi();
    render(<QzChannelConnect service="Chat" provider="viber" api={client} />);
    await screen.findByText('Провайдер «viber» пока не поддерживается');
    expect(mocks.listConnectors).not.toHaveBeenCalled();
  });

  it('a failed health check ends in the error stage with "Повторить"', async () => {
    const { mocks, client } = fakeApi();
    mocks.checkHealth.mockResolvedValueOnce({ ok: false, connector: null, error: 'Почта не отвечает' });
    render(<QzChannelConnect service="Chat" provider="email" api={client} />);
    fireEvent.click(await screen.findByRole('button', { name: 'Выбрать' }));
    await screen.findByText('Почта не отвечает');
    fireEvent.click(screen.getByRole('button', { name: 'Повторить' }));
    await waitFor(() => expect(screen.getByText('Канал подключён')).toBeTruthy());
    expect(mocks.checkHealth).toHaveBeenCalledTimes(2);
  });
});
