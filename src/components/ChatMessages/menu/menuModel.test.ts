import type { AnyRecord } from '../../../api/records';
import { deskDraftTextOf, menuItemsOf, type MenuFacts, type MenuItemId } from './menuModel';

const own = { id: 5, chat_message_id: 5, text: 'Привет', isOwn: true, files: [] };
const other = { id: 6, chat_message_id: 6, text: 'Здравствуйте', isOwn: false, files: [] };
const system = { id: 7, chat_message_id: 7, text: 'Чат создан', type: 'system', isOwn: false, files: [] };
const image = { id: 9, name: 'cat.gif', type: 'img', medium: '/m.gif' };
const doc = { id: 10, name: 'report.pdf', type: 'doc', url: '/r.pdf' };
const withFiles = { ...other, text: 'подпись', files: [image, doc] };

function facts(message: AnyRecord, extra: Partial<MenuFacts> = {}): MenuFacts {
  return {
    message,
    session: 'SESSION-A',
    aclStatus: 'success',
    canWrite: true,
    features: { pinMessages: true },
    selfChat: false,
    chatHasAddress: true,
    pinned: false,
    attachment: null,
    attachmentSaved: false,
    dragOutCopyLabel: null,
    link: null,
    selectedText: '',
    ...extra,
  };
}

const ids = (f: MenuFacts) => menuItemsOf(f).map((item) => item.id);
const labels = (f: MenuFacts) => menuItemsOf(f).map((item) => item.label);

describe('the message menu items', () => {
  it.each<[string, MenuFacts, MenuItemId[]]>([
    [
      'own message, staff with every right',
      facts(own),
      ['copyText', 'reply', 'select', 'forward', 'saveFavorites', 'pin', 'copyMessageLink', 'tags', 'edit', 'delete'],
    ],
    [
      "someone else's message: no edit or delete",
      facts(other),
      ['copyText', 'reply', 'select', 'forward', 'saveFavorites', 'pin', 'copyMessageLink', 'tags'],
    ],
    [
      'a system message: no select, forward, save or pin',
      facts(system),
      ['copyText', 'reply', 'copyMessageLink', 'tags'],
    ],
    [
      'the record decides over ownership',
      facts({ ...other, can_edit: true, can_delete: true }),
      ['copyText', 'reply', 'select', 'forward', 'saveFavorites', 'pin', 'copyMessageLink', 'tags', 'edit', 'delete'],
    ],
    [
      'writing blocked: no reply, edit or delete',
      facts(own, { canWrite: false }),
      ['copyText', 'select', 'forward', 'saveFavorites', 'pin', 'copyMessageLink', 'tags'],
    ],
    [
      'permissions still loading: no reply, edit, delete or pin',
      facts(own, { aclStatus: 'loading' }),
      ['copyText', 'select', 'forward', 'saveFavorites', 'copyMessageLink', 'tags'],
    ],
    [
      'a customer: features switched off, pinning not exactly true',
      facts(own, { features: { reply: false, editMessages: false, deleteMessages: false, pinMessages: 'true' } }),
      ['copyText', 'select', 'forward', 'saveFavorites', 'copyMessageLink', 'tags'],
    ],
    [
      'the saved-messages chat has no save; a chat without address no link',
      facts(own, { selfChat: true, chatHasAddress: false }),
      ['copyText', 'reply', 'select', 'forward', 'pin', 'tags', 'edit', 'delete'],
    ],
    [
      'a message without text has no copy',
      facts({ ...other, text: '  ' }),
      ['reply', 'select', 'forward', 'saveFavorites', 'pin', 'copyMessageLink', 'tags'],
    ],
  ])('%s', (_name, given, expected) => {
    expect(ids(given)).toEqual(expected);
  });

  it.each<[string, MenuFacts, string[]]>([
    [
      'a clicked GIF with drag-out, not saved',
      facts(withFiles, { attachment: image, dragOutCopyLabel: 'Копировать файл' }),
      [
        'Копировать файл',
        'Выбрать вложения',
        'Открыть изображение',
        'Копировать кадр',
        'Скачать изображение',
        'Скачать все вложения ZIP (2)',
        'Копировать текст подписи',
      ],
    ],
    [
      'a clicked saved document',
      facts(withFiles, { attachment: doc, attachmentSaved: true }),
      [
        'Открыть файл',
        'Показать в папке',
        'Скачать повторно',
        'Копировать имя файла',
        'Скачать все вложения ZIP (2)',
        'Копировать текст подписи',
      ],
    ],
    [
      'a clicked link and a selection',
      facts(other, { link: 'https://example.org/', selectedText: ' Здрав ' }),
      ['Открыть ссылку', 'Копировать ссылку', 'Копировать выделенное'],
    ],
  ])('%s', (_name, given, expected) => {
    const items = menuItemsOf(given);
    const firstOwn = items.findIndex((item) => item.separated);
    expect(labels(given).slice(0, firstOwn)).toEqual(expected);
    expect(items[firstOwn].id).toBe('reply');
  });

  it('a pinned message offers "Открепить"; delete is the danger item', () => {
    const items = menuItemsOf(facts(own, { pinned: true }));
    expect(items.find((item) => item.id === 'pin')?.label).toBe('Открепить');
    expect(items.filter((item) => item.danger).map((item) => item.label)).toEqual(['Удалить сообщение']);
  });
});

describe('"Отладка ответа"', () => {
  const agent = { ...other, sender_actor: { kind: 'agent' } };
  const shown = (f: MenuFacts) => ids(f).includes('debugTrace');

  it.each<[string, AnyRecord, Partial<MenuFacts>, boolean]>([
    ['an agent answer', agent, {}, true],
    ['a bot reply by its meta', { ...other, meta: { operator_actor_mode: 'reply_as_bot' } }, {}, true],
    ['an agent flag as text', { ...other, meta: { is_agent: 'y' } }, {}, true],
    [
      'a bot service code on the actor',
      { ...other, sender_actor: { kind: 'operator', bot_service_code: 'b' } },
      {},
      true,
    ],
    ['a person', other, {}, false],
    ['the feature switched off', agent, { features: { agentDebugTrace: false } }, false],
    ['access still loading', agent, { aclStatus: 'loading' }, false],
    ['only a chat message id', { ...agent, id: 0, chat_message_id: 44 }, {}, true],
    ['no id at all', { ...agent, id: 0, chat_message_id: 0 }, {}, false],
  ])('%s: %s', (_name, message, extra, expected) => {
    expect(shown(facts(message, extra))).toBe(expected);
  });

  it('stands after pinning and before the message link', () => {
    const list = ids(facts(agent));
    expect(list.indexOf('debugTrace')).toBe(list.indexOf('pin') + 1);
    expect(list.indexOf('copyMessageLink')).toBe(list.indexOf('debugTrace') + 1);
  });
});

describe('"Создать обращение"', () => {
  const shown = (message: AnyRecord, extra: Partial<MenuFacts> = { deskModule: true }) =>
    ids(facts(message, extra)).includes('createRequest');

  it.each<[string, AnyRecord, Partial<MenuFacts>, boolean]>([
    ['an incoming message in a chat with the help desk', other, { deskModule: true }, true],
    ['direction in, though marked own', { ...own, direction: 'in' }, { deskModule: true }, true],
    ['direction out, though not own', { ...other, direction: 'out' }, { deskModule: true }, false],
    ['the user own message', own, { deskModule: true }, false],
    ['a system message', system, { deskModule: true }, false],
    ['no id', { ...other, id: 0 }, { deskModule: true }, false],
    ['a request card', { ...other, rich: { kind: 'desk_request_card' } }, { deskModule: true }, false],
    ['a chat without the help desk', other, {}, false],
  ])('%s', (_name, message, extra, expected) => {
    expect(shown(message, extra)).toBe(expected);
  });

  it('stands before the tags and drafts the text with the file names', () => {
    const list = ids(facts(other, { deskModule: true }));
    expect(list.indexOf('tags')).toBe(list.indexOf('createRequest') + 1);
    expect(deskDraftTextOf({ text: '  Не работает  ', files: [{ name: 'скрин.png' }] })).toBe('Не работает\nскрин.png');
    expect(deskDraftTextOf({ text: '', files: [] })).toBe('Сообщение');
  });
});
