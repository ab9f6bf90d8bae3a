import { Info, ListTodo } from 'lucide-react';
import type { ResolvedModule } from '../../modules/registry';
import { builtinTabIds, hasSettingsRight, selectAfterChange, sidebarTabsOf, slideDirection } from './sidebarModel';

const Panel = () => null;
const module = (name: string, title: string, setup = false): ResolvedModule => ({
  name,
  title,
  Icon: name === 'QzClientProfile' ? Info : ListTodo,
  Panel,
  remote: setup ? { name, setup: true } : { name },
});

describe('built-in tabs', () => {
  it.each([
    [
      'an operator in a private chat with the right',
      { isGroup: false, role: 'operator', settingsRight: true },
      ['files', 'profile', 'settings'],
    ],
    [
      'an operator in a private chat without it',
      { isGroup: false, role: 'operator', settingsRight: false },
      ['files', 'profile'],
    ],
    [
      'a plain user in a group',
      { isGroup: true, role: 'user', settingsRight: false },
      ['files', 'profile', 'group', 'participants'],
    ],
    [
      'an admin in a group with the right',
      { isGroup: true, role: 'admin', settingsRight: true },
      ['files', 'profile', 'group', 'participants', 'settings'],
    ],
  ] as const)('%s', (_case, rights, expected) => {
    expect(builtinTabIds(rights)).toEqual(expected);
  });
});

describe('the settings right', () => {
  const base = {
    isEmployee: true,
    aclStatus: 'success',
    manageChat: false,
    role: 'operator',
    botManageable: false,
  } as const;
  it.each([
    ['the chat right', { manageChat: true }, true],
    ['a successful check without the chat right', {}, false],
    ['a failed check and a chat role', { aclStatus: 'failed' }, true],
    ['a failed check and the role user', { aclStatus: 'failed', role: 'user' }, false],
    ['a bot that says it may be managed', { botManageable: true }, true],
    ['no employee, whatever else', { isEmployee: false, manageChat: true, botManageable: true }, false],
  ] as const)('%s', (_case, change, expected) => {
    expect(hasSettingsRight({ ...base, ...change })).toBe(expected);
  });
});

describe('selection when the tab list changes', () => {
  const privateTabs = sidebarTabsOf(
    [module('QzClientProfile', 'Клиент'), module('QzCrmHistory', 'История')],
    ['files', 'profile', 'settings'],
  );
  const groupTabs = sidebarTabsOf([], ['files', 'profile', 'group', 'participants']);

  it('puts the module tabs first, in the server order', () => {
    expect(privateTabs.map((tab) => tab.label)).toEqual(['Клиент', 'История', 'Вложения', 'Профиль', 'Настройки']);
  });

  it.each([
    ['the first module wins before a choice', privateTabs, 'files', false, false, 'mod:QzClientProfile'],
    ['a group opens on its group tab', groupTabs, 'files', false, true, 'group'],
    ['a chosen tab that is still there stays', privateTabs, 'settings', true, false, 'settings'],
    [
      'a chosen tab that is gone falls back to the first',
      privateTabs,
      'participants',
      true,
      false,
      'mod:QzClientProfile',
    ],
    ['nothing at all', [], 'profile', false, false, 'files'],
  ] as const)('%s', (_case, tabs, current, chosen, isGroup, expected) => {
    expect(selectAfterChange({ tabs, current, chosen, isGroup })).toBe(expected);
  });

  it('never selects a setup module by itself, also when it came first at mount', () => {
    const tabs = sidebarTabsOf([module('QzTask', 'Задачи', true)], ['files', 'profile']);
    expect(selectAfterChange({ tabs, current: 'mod:QzTask', chosen: false, isGroup: false })).toBe('files');
    expect(selectAfterChange({ tabs, current: 'files', chosen: true, isGroup: false })).toBe('files');
  });

  it('slides by the tabs order', () => {
    expect(slideDirection(privateTabs, 'files', 'mod:QzCrmHistory')).toBe(-1);
    expect(slideDirection(privateTabs, 'files', 'settings')).toBe(1);
    expect(slideDirection(privateTabs, 'files', 'mod:Gone')).toBe(0);
  });
});
