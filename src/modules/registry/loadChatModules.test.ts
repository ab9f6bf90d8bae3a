import { ListTodo, Ticket } from 'lucide-react';
import { loadChatModules } from './loadChatModules';
import { loadOnce } from './loadOnce';
import { chatModuleRegistry, makeRegistry } from './registry';
import type { LoadedModule, ModuleDescriptor } from '../contract/types';

const Panel = () => null;
const loaded = (name: string, title: string): LoadedModule => ({ name, title, Icon: ListTodo, Panel });

/** A registry of three modules whose code is counted; `QzClientProfile`'s code fails to load. */
function countingRegistry() {
  const fetches = { QzTask: 0, QzCrmHistory: 0, QzClientProfile: 0, DiZiri: 0 };
  const descriptor = (name: keyof typeof fetches, title: string, fails = false): ModuleDescriptor => ({
    name,
    title,
    Icon: name === 'DiZiri' ? Ticket : ListTodo,
    load: loadOnce(async () => {
      fetches[name] += 1;
      if (fails) throw new Error('chunk failed');
      return loaded(name, title);
    }),
  });
  const registry = makeRegistry([
    descriptor('QzTask', 'Задачи'),
    descriptor('QzCrmHistory', 'История'),
    descriptor('QzClientProfile', 'Клиент', true),
    descriptor('DiZiri', 'Обращения'),
  ]);
  return { registry, fetches };
}

const summary = (modules: Awaited<ReturnType<typeof loadChatModules>>) =>
  modules.map((module) => [module.name, module.title]);

describe('loadChatModules', () => {
  it.each([
    ['null', null, []],
    ['a plain object', { name: 'QzTask' }, []],
    ['only an unknown name', [{ name: 'Bogus' }], []],
    ['a name in another case', [{ name: 'qztask' }], []],
    ['entries that are not objects', [null, 'QzTask', 7, { name: 5 }], []],
    ['a blank title', [{ name: 'DiZiri', title: '   ' }], [['DiZiri', 'Обращения']]],
    ['a title that is not text', [{ name: 'DiZiri', title: 12 }], [['DiZiri', 'Обращения']]],
    ['a server title, kept as sent', [{ name: 'DiZiri', title: ' Заявки ' }], [['DiZiri', ' Заявки ']]],
    [
      'the server order, duplicates and unknown names',
      [{ name: 'QzCrmHistory' }, { name: 'Bogus' }, { name: 'QzTask' }, { name: 'QzCrmHistory', title: 'Ещё' }],
      [
        ['QzCrmHistory', 'История'],
        ['QzTask', 'Задачи'],
        ['QzCrmHistory', 'Ещё'],
      ],
    ],
  ])('%s', async (_case, list, expected) => {
    const { registry } = countingRegistry();
    expect(summary(await loadChatModules(list, registry))).toEqual(expected);
  });

  it('carries the server entry untouched as remote', async () => {
    const { registry } = countingRegistry();
    const entry = { name: 'QzTask', title: 'Мои задачи', setup: true, extra: { a: 1 } };
    const [module] = await loadChatModules([entry], registry);
    expect(module.remote).toBe(entry);
    expect(module.Panel).toBe(Panel);
  });

  it('leaves out a module whose code fails and never fetches it again', async () => {
    const { registry, fetches } = countingRegistry();
    const list = [{ name: 'QzClientProfile' }, { name: 'QzTask' }, { name: 'QzCrmHistory' }];
    expect(summary(await loadChatModules(list, registry))).toEqual([
      ['QzTask', 'Задачи'],
      ['QzCrmHistory', 'История'],
    ]);
    expect(summary(await loadChatModules(list, registry))).toEqual([
      ['QzTask', 'Задачи'],
      ['QzCrmHistory', 'История'],
    ]);
    expect(fetches).toEqual({ QzTask: 1, QzCrmHistory: 1, QzClientProfile: 1, DiZiri: 0 });
  });

  it('answers an empty list when a loader throws before answering a promise', async () => {
    const registry = makeRegistry([
      {
        name: 'QzTask',
        title: 'Задачи',
        Icon: ListTodo,
        load: () => {
          throw new Error('broken');
        },
      },
    ]);
    await expect(loadChatModules([{ name: 'QzTask' }], registry)).resolves.toEqual([]);
  });
});

describe('the registry of this build', () => {
  it('holds the six modules with their titles', () => {
    expect([...chatModuleRegistry.values()].map((d) => [d.name, d.title])).toEqual([
      ['QzTask', 'Задачи'],
      ['QzCrmHistory', 'История'],
      ['QzClientProfile', 'Клиент'],
      ['QzConversationWorkflow', 'Диалог'],
      ['QzObjectTasks', 'Задачи клиента'],
      ['DiZiri', 'Обращения'],
    ]);
  });

  it('resolves the modules with code in list order and leaves out the others, no empty tab', async () => {
    const list = ['QzCrmHistory', 'QzTask', 'QzClientProfile', 'QzConversationWorkflow', 'QzObjectTasks', 'DiZiri']
      .map((name) => ({ name }))
      .concat([{ name: 'Bogus' }]);
    const modules = await loadChatModules(list);
    expect(summary(modules)).toEqual([
      ['QzCrmHistory', 'История'],
      ['QzTask', 'Задачи'],
      ['QzClientProfile', 'Клиент'],
      ['QzConversationWorkflow', 'Диалог'],
      ['QzObjectTasks', 'Задачи клиента'],
      ['DiZiri', 'Обращения'],
    ]);
    expect(modules[1].Icon).toBe(ListTodo);
    // Asked again, the same module objects come from the kept loads.
    const again = await loadChatModules(list);
    expect(again.map((module) => module.Panel)).toEqual(modules.map((module) => module.Panel));
    // The first load imports every side module's code: on a busy machine that takes longer than most tests.
  }, 90_000);
});
