// Texts and in-page event names of the chat list's target picker (forwarding and batch publication).
export const TARGET_TEXTS = {
  forwardOne: 'Переслать сообщение',
  forwardMany: 'Переслать сообщения',
  batchTitle: 'Выберите чаты для публикации',
  message: 'Сообщение',
  cancel: 'Отменить выбор',
  search: 'Поиск чата...',
  selected: (count: number) => `Выбрано: ${count}`,
  send: 'Отправить',
  schedule: 'Запланировать',
  forwardFailed: 'Не удалось переслать сообщение',
  forwardPartial: (failed: number) => `Пересылка выполнена частично. Ошибок: ${failed}`,
  forwarded: 'Сообщение переслано',
  forwardedMany: 'Сообщения пересланы',
  noTargets: 'Нет доступных целей для публикации',
  batchFailed: 'Не удалось создать отложенную публикацию',
  batchCreated: 'Отложенная публикация создана',
  confirmTitle: 'Создать отложенную публикацию?',
  confirmDescription: 'Будет создана очередь отправки для выбранных чатов.',
  confirmCreate: 'Создать',
  confirmBack: 'Вернуться',
  detailTotal: 'Целей',
  detailValid: 'Доступно',
  detailInvalid: 'Ошибок',
  detailWarnings: 'Предупреждений',
  noTime: 'Время не задано',
} as const;

export const TARGET_EVENTS = {
  forwardStart: 'dezavu:forward:start',
  batchStart: 'dezavu:scheduled-batch:start',
  batchCreated: 'dezavu:scheduled-batch:created',
} as const;
