// The rail against a fake host bridge: sections, unread, the profile card, and the update notice and dialog
// driven through the host's updater protocol.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import '../../tolvane/ui/testing/domStubs';
import type { DezavuIpc, HostEvent } from '../../platform/host/ipc';
import { DESKTOP_EVENTS, emitUnreadState } from '../../platform/events/desktopEvents';
import { UPDATE_TEXTS } from '../updates/texts';
import { DesktopRail, type DesktopRailProps } from './DesktopRail';
import { railProfileFrom } from './railProfile';
import { RAIL_TEXTS } from './texts';

// The host: one update 0.2.0; each download_and_install waits until the test settles it.
const host = {
  emit: (_payload: unknown) => undefined as void,
  settle: null as null | { resolve: (value: unknown) => void; reject: (error: string) => void },
};

beforeAll(() => {
  const listeners = new Map<number, { event: string; handler: (event: HostEvent) => void }>();
  let next = 1;
  const ipc: DezavuIpc = {
    windowLabel: 'main',
    invoke: (name, payload) => {
      if (name === 'plugin:updater|check') {
        return Promise.resolve({
          rid: 7,
          currentVersion: '0.1.69',
          version: '0.2.0',
          date: null,
          body: 'Новое в этой версии',
          rawJson: {},
        });
      }
      if (name === 'plugin:updater|download_and_install') {
        const channel = (payload as { onEvent: string }).onEvent;
        host.emit = (event) => {
          for (const [id, entry] of listeners)
            if (entry.event === channel) entry.handler({ event: channel, payload: event, id });
        };
        return new Promise((resolve, reject) => (host.settle = { resolve, reject }));
      }
      return Promise.reject(`command ${name} not found`);
    },
    listen: (event, handler) => {
      listeners.set(next, { event, handler });
      return next++;
    },
    unlisten: (_event, id) => listeners.delete(id),
  };
  window.__DEZAVU_IPC__ = ipc;
});

afterAll(() => {
  delete window.__DEZAVU_IPC__;
});

async function renderRail(props: DesktopRailProps = {}) {
  const view = render(<DesktopRail {...props} />);
  await act(async () => undefined);
  return view;
}

const rail = () => screen.getByRole('complementary', { name: RAIL_TEXTS.rail });
const primary = () => screen.queryByRole('navigation', { name: RAIL_TEXTS.primaryNav });

describe('DesktopRail sections', () => {
  const keys = () =>
    within(primary()!)
      .getAllByRole('button')
      .map((b) => b.getAttribute('data-rail-key'));

  it('lists the sections for staff and the reduced set otherwise', async () => {
    const onSelectViewMode = vi.fn();
    const { unmount } = await renderRail({
      activeViewMode: 'groups',
      onSelectViewMode,
      onSelectUnread: vi.fn(),
      telephony: { active: false, online: true, badge: '2', onSelect: vi.fn() },
    });
    const buttons = within(primary()!).getAllByRole('button');
    expect(buttons.map((b) => b.getAttribute('title'))).toEqual([
      RAIL_TEXTS.dialogsTitle,
      RAIL_TEXTS.favorites,
      RAIL_TEXTS.groupsTitle,
      RAIL_TEXTS.botsTitle,
      RAIL_TEXTS.unreadTitle,
      RAIL_TEXTS.calls,
    ]);
    expect(buttons.map((b) => b.getAttribute('aria-current'))).toEqual([null, null, 'page', null, null, null]);
    expect(within(buttons[5]).getByText('2')).toBeTruthy();
    fireEvent.click(buttons[3]);
    expect(onSelectViewMode).toHaveBeenCalledWith('bots');
    unmount();

    const { unmount: unmountReduced } = await renderRail({
      canUseStaffSections: false,
      onSelectViewMode,
      onSelectUnread: vi.fn(),
      telephony: { active: true, onSelect: vi.fn() },
    });
    expect(keys()).toEqual(['dialogs', 'favorites', 'unread', 'calls']);
    // The calls section takes the highlight from the chat views.
    expect(
      within(primary()!)
        .getAllByRole('button')
        .map((b) => b.getAttribute('aria-current')),
    ).toEqual([null, null, null, 'page']);
    unmountReduced();
  });

  it('offers only what can be shown: the views the list has, unread with its handler, views with theirs', async () => {
    const { unmount } = await renderRail({ views: ['chats', 'groups'], onSelectViewMode: vi.fn() });
    expect(keys()).toEqual(['dialogs', 'favorites', 'groups']);
    unmount();

    await renderRail();
    expect(keys()).toEqual(['favorites']);
  });

  it('shows the unread state from its page event; favourites and unread send their requests', async () => {
    const onSelectUnread = vi.fn();
    await renderRail({ onSelectUnread });
    const unread = screen.getByRole('button', { name: RAIL_TEXTS.unreadTitle });
    expect(unread.getAttribute('aria-current')).toBeNull();
    act(() => emitUnreadState({ active: true, badge: '12' }));
    expect(unread.getAttribute('aria-current')).toBe('page');
    expect(within(unread).getByText('12')).toBeTruthy();

    const seen: string[] = [];
    const record = (event: Event) => seen.push(event.type);
    window.addEventListener(DESKTOP_EVENTS.selectSelfChat, record);
    fireEvent.click(screen.getByRole('button', { name: RAIL_TEXTS.favorites }));
    fireEvent.click(unread);
    window.removeEventListener(DESKTOP_EVENTS.selectSelfChat, record);
    expect(seen).toEqual([DESKTOP_EVENTS.selectSelfChat]);
    expect(onSelectUnread).toHaveBeenCalledTimes(1);
  });

  it('without primary navigation only the bottom part is shown', async () => {
    await renderRail({ showPrimaryNavigation: false });
    expect(primary()).toBeNull();
    expect(within(rail()).getByRole('navigation', { name: RAIL_TEXTS.bottomNav })).toBeTruthy();
  });
});

describe('profile card', () => {
  it('opens from the profile button, offers the given actions and closes before running one', async () => {
    const onOpenProfileManager = vi.fn();
    const onLogout = vi.fn();
    const profile = railProfileFrom(
      { registered: true, user: { first_name: 'Анна', role: { name: 'Оператор' } } },
      false,
    );
    await renderRail({ profile, onOpenProfileManager, onLogout });
    const button = screen.getByRole('button', { name: 'Профиль: Анна' });
    expect(button.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(button);
    const card = screen.getByRole('dialog', { name: RAIL_TEXTS.profile });
    expect(button.getAttribute('aria-expanded')).toBe('true');
    expect(within(card).getByText('Анна')).toBeTruthy();
    expect(within(card).getByText('Оператор')).toBeTruthy();
    expect(within(card).getByText(RAIL_TEXTS.openProfileHint)).toBeTruthy();
    expect(within(card).queryByRole('button', { name: RAIL_TEXTS.openProfile })).toBeNull();

    fireEvent.click(within(card).getByRole('button', { name: RAIL_TEXTS.changeServer }));
    expect(onOpenProfileManager).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog', { name: RAIL_TEXTS.profile })).toBeNull();

    fireEvent.click(button);
    fireEvent.keyDown(screen.getByRole('dialog', { name: RAIL_TEXTS.profile }), { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: RAIL_TEXTS.profile })).toBeNull();
    expect(onLogout).not.toHaveBeenCalled();
  });

  it('says nothing of a profile panel that cannot show one, and closes on its visible close button', async () => {
    await renderRail({ showProfileHint: false });
    fireEvent.click(screen.getByRole('button', { name: RAIL_TEXTS.profile }));
    const card = screen.getByRole('dialog', { name: RAIL_TEXTS.profile });
    expect(within(card).queryByText(RAIL_TEXTS.openProfileHint)).toBeNull();
    expect(within(card).queryByRole('button', { name: RAIL_TEXTS.openProfile })).toBeNull();
    fireEvent.click(within(card).getByRole('button', { name: RAIL_TEXTS.closeProfile }));
    expect(screen.queryByRole('dialog', { name: RAIL_TEXTS.profile })).toBeNull();
  });
});

describe('rail profile', () => {
  it.each([
    [
      'registered, with role and image',
      {
        registered: true,
        user: {
          first_name: ' ',
          name: 'анна мария петрова',
          role: { name: 'Оператор' },
          image: { small: '/s.png', url: '/u.png' },
        },
      },
      false,
      { name: 'анна мария петрова', subtitle: 'Оператор', avatar: '/s.png', initials: 'АМ', registered: true },
    ],
    [
      'registered without role or name',
      { registered: true, user: { photo: '/p.png' } },
      false,
      { name: RAIL_TEXTS.myProfile, subtitle: RAIL_TEXTS.profile, avatar: '/p.png', initials: 'МП', registered: true },
    ],
    ['loading', null, true, { name: RAIL_TEXTS.myProfile, subtitle: RAIL_TEXTS.loading, registered: false }],
    [
      'failed or not registered',
      { registered: false, user: { name: 'X' } },
      false,
      { name: RAIL_TEXTS.myProfile, subtitle: RAIL_TEXTS.notSignedIn, avatar: null },
    ],
  ])('%s', (_name, answer, loading, expected) => {
    expect(railProfileFrom(answer, loading)).toMatchObject(expected);
  });
});

describe('update notice and dialog', () => {
  it('shows the version, the download progress and the outcome; retry after a failure', async () => {
    await renderRail();
    const notice = await screen.findByRole('button', { name: `${RAIL_TEXTS.updateTitle}0.2.0` });
    fireEvent.click(notice);
    const dialog = screen.getByRole('dialog', { name: UPDATE_TEXTS.title });
    expect(notice.getAttribute('aria-current')).toBe('page');
    expect(dialog.textContent).toContain('0.1.69');
    expect(dialog.textContent).toContain('0.2.0');
    expect(within(dialog).getByRole('region', { name: UPDATE_TEXTS.notes }).textContent).toContain(
      'Новое в этой версии',
    );

    const install = within(dialog).getByRole('button', { name: UPDATE_TEXTS.install });
    fireEvent.click(install);
    await act(async () => undefined);
    const status = within(dialog).getByRole('status');
    expect(status.getAttribute('aria-live')).toBe('polite');
    act(() => host.emit({ event: 'Started', data: { contentLength: null } }));
    act(() => host.emit({ event: 'Progress', data: { chunkLength: 100 } }));
    expect(status.textContent).toBe(UPDATE_TEXTS.downloading);
    expect(within(dialog).getByRole('progressbar').hasAttribute('aria-valuenow')).toBe(false);
    expect(install.textContent).toBe(UPDATE_TEXTS.downloadingButton);
    expect((install as HTMLButtonElement).disabled).toBe(true);
    expect(within(dialog).getByRole<HTMLButtonElement>('button', { name: 'Закрыть' }).disabled).toBe(true);
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(screen.getByRole('dialog', { name: UPDATE_TEXTS.title })).toBe(dialog);

    act(() => host.emit({ event: 'Finished' }));
    expect(status.textContent).toBe(UPDATE_TEXTS.installing);
    expect(install.textContent).toBe(UPDATE_TEXTS.installingButton);
    await act(async () => host.settle!.reject('signature mismatch'));
    expect(within(dialog).getByRole('alert').textContent).toBe(UPDATE_TEXTS.installFailed);
    expect(install.textContent).toBe(UPDATE_TEXTS.retry);

    fireEvent.click(install);
    await act(async () => undefined);
    act(() => host.emit({ event: 'Started', data: { contentLength: 400 } }));
    act(() => host.emit({ event: 'Progress', data: { chunkLength: 100 } }));
    expect(status.textContent).toBe(`${UPDATE_TEXTS.downloadingPercent}25%`);
    expect(within(dialog).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('25');
    expect(within(dialog).queryByRole('alert')).toBeNull();
    act(() => host.emit({ event: 'Finished' }));
    await act(async () => host.settle!.resolve(null));
    expect(status.textContent).toBe(UPDATE_TEXTS.installing);
  });
});
