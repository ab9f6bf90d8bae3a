// Texts of the message list's own controls: the skeleton, the jump to the first unread message, the sync line
// and the button back to the latest messages.
export const LIST_TEXTS = {
  loading: 'Загружаем сообщения',
  firstUnread: 'Перейти к первому непрочитанному',
  syncFailed: 'Не удалось обновить · Повторить',
  catchingUp: 'Получаем новые сообщения…',
  checking: 'Проверяем новые сообщения…',
  toLatest: 'К последним сообщениям',
  timeline: 'Сообщения',
} as const;
