/* global window, document */
// Bundled by e2e/lib/settings-page.mjs (for the settings browser tests) into a script run inside the signed-in app page: the settings
// screens in a column where the chat list stands, and the working-hours, groups and site widget windows. The
// staff menu opens these in the app; the test drives `window.__settingsHarness`.
import { createElement as h, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { ChatSiteWidgetDialog } from '../../src/components/ChatSiteWidget';
import { LeftScreenLayer } from '../../src/components/Settings/LeftScreenLayer';
import { GroupsModal } from '../../src/components/SettingsTabs/GroupsModal';
import { WorkingHoursDialog } from '../../src/components/WorkingHours';
import { chatSettingsApi } from '../../src/api/settings';
import appStore from '../../src/store';
import { LeftScreenStackProvider, Toaster, useLeftScreens } from '../../src/tolvane/ui';
import { applyThemeMode } from '../../src/tolvane/ui/theme/appearance';

const control = { push: null, close: null, open: null };

function Bridge() {
  const screens = useLeftScreens();
  useEffect(() => {
    control.push = screens.push;
    control.close = screens.close;
  }, [screens.push, screens.close]);
  return null;
}

function Windows() {
  const [open, setOpen] = useState({ name: '', botCode: null });
  useEffect(() => {
    control.open = (name, botCode = null) => setOpen({ name, botCode });
  }, []);
  const close = () => setOpen({ name: '', botCode: null });
  return h(
    'div',
    null,
    open.name === 'hours' ? h(WorkingHoursDialog, { initialBotCode: open.botCode, onClose: close }) : null,
    h(ChatSiteWidgetDialog, { open: open.name === 'widget', onOpenChange: (next) => !next && close() }),
    h(GroupsModal, {
      open: open.name === 'groups',
      onOpenChange: (next) => !next && close(),
      onOpenSession: (id) => (window.__settingsOpened = id),
    }),
  );
}

const host = document.createElement('div');
host.id = 'settings-harness';
host.style.cssText =
  'position:fixed;left:0;top:0;bottom:0;width:380px;z-index:60;background:var(--qz-color-bg-surface);' +
  'border-right:1px solid var(--qz-color-border-default);';
document.body.appendChild(host);
createRoot(host).render(
  h(
    Provider,
    { store: appStore },
    h(
      LeftScreenStackProvider,
      null,
      h(Bridge),
      h('div', { className: 'qz-chat-list', style: { height: '100%' } }, h(LeftScreenLayer)),
    ),
    h(Windows),
    h(Toaster, { position: 'top-center' }),
  ),
);

window.__settingsHarness = {
  ready: () => Boolean(control.push && control.open),
  push: (screen) => control.push(screen),
  close: () => control.close(),
  open: (name, botCode) => control.open(name, botCode),
  theme: (mode) => applyThemeMode(mode),
  encode: (fields) => chatSettingsApi.defaultRouteValidate(fields),
};
