import { act, cleanup, render, screen } from '@testing-library/react';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppStore } from '../../store';
import { DeliveryChannelsBar } from './DeliveryChannelsBar';
import { requestEndpointsRefresh } from '../../store/endpointsRefresh';

const posts = vi.hoisted(() => [] as { url: string; body: Record<string, unknown> }[]);

vi.mock('../../api/client', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../api/client')>()),
  chatApiPost: (url: string, body: Record<string, unknown>) => {
    posts.push({ url, body });
    return Promise.resolve({
      success: true,
      data: {
        endpoints: [
          {
            channel_account_uuid: 'a',
            channel: 'max',
            provider: 'max-bot',
            kind: 'max_user',
            account: '@anna',
            is_default: 1,
          },
        ],
      },
    });
  },
}));

const endpoint = (extra: Record<string, unknown>) => ({
  channel_account_uuid: 'acc',
  provider: 'p',
  kind: 'k',
  account: 'acc-1',
  ...extra,
});

function mount(chatData: Record<string, unknown>, sessionId = 'S1') {
  render(
    <Provider store={createAppStore()}>
      <DeliveryChannelsBar chatData={chatData} sessionId={sessionId} />
    </Provider>,
  );
}

const customer = { participants_all: [{ role: 'customer', person_id: 21, identity_id: 321 }] };

beforeEach(() => {
  posts.length = 0;
});

afterEach(cleanup);

describe('DeliveryChannelsBar', () => {
  it('shows nothing for a chat reachable only through the web widget', () => {
    mount({ ...customer, endpoints: [endpoint({ channel: 'web', selection_key: 'w', is_default: true })] });
    expect(document.querySelector('[data-qzchat-target="delivery-channels"]')).toBeNull();
  });

  it('shows the single channel as a static pill with an unverified badge', () => {
    mount({ ...customer, endpoints: { 21: [endpoint({ channel: 'telegram', title: 'Анна', is_default: true })] } });
    const pill = screen.getByRole('button', { name: 'Активный канал доставки' });
    expect(pill.getAttribute('data-qzchat-delivery-channel')).toBe('telegram');
    expect(pill.textContent).toContain('Не подтверждено');
    expect(pill.getAttribute('title')).toContain('Route: —');
  });

  it('reloads on a refresh request for its own session and person only', async () => {
    mount(customer);
    await act(async () => requestEndpointsRefresh({ session_id: 'OTHER' }));
    await act(async () => requestEndpointsRefresh({ session_id: 'S1', person_id: 99 }));
    expect(posts).toHaveLength(0);
    await act(async () => requestEndpointsRefresh({ session_id: 'S1', person_id: 21 }));
    expect(posts).toHaveLength(1);
    expect(posts[0].url).toMatch(/\/endpointsList$/);
    expect(posts[0].body).toMatchObject({ session_id: 'S1', person_id: 21, participant_identity_id: 321 });
    expect((await screen.findByRole('button', { name: 'Активный канал доставки' })).textContent).toContain('max');
  });
});
