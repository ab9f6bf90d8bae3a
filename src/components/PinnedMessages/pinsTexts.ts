// Texts and in-page event names of the pinned-messages bar, shared by the code and its tests.
export const PINS_TEXTS = {
  goTo: 'Перейти к закреплённому сообщению',
  title: 'Закреплённое сообщение',
  showAll: 'Показать все закреплённые сообщения',
  unpin: 'Открепить сообщение',
  listTitle: 'Закреплённые сообщения',
  unpinAll: 'Открепить все',
  unpinningAll: 'Снимаем…',
  none: 'Нет закреплённых сообщений',
  file: 'Файл',
  unpinned: 'Сообщение откреплено',
  unpinFailed: 'Не удалось открепить сообщение',
  allUnpinned: 'Закреплённые сообщения сняты',
  unpinAllFailed: 'Не удалось открепить сообщения',
  loadFailed: 'Не удалось загрузить закреплённые сообщения',
  bar: 'Закреплённые сообщения чата',
} as const;

export const PINS_EVENTS = {
  refresh: 'dezavu:message-pins:refresh',
  changed: 'dezavu:message-pins:changed',
} as const;
