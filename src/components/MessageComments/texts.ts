// The comments drawer's texts.
export const COMMENTS_TEXTS = {
  title: 'Комментарии',
  close: 'Закрыть',
  disabledToast: 'Комментарии в этой группе выключены',
  message: 'Сообщение',
  noText: '—',
  showInChat: 'Показать в чате',
  loading: 'Загрузка…',
  loadFailed: 'Не удалось загрузить комментарии',
  retry: 'Повторить',
  showMore: 'Показать ещё',
  empty: 'Пока нет комментариев',
  reply: 'Ответить',
  toChat: 'В чат',
  cancelReply: 'Отменить ответ',
  disabled: 'Комментарии выключены',
  replyTo: (author: string) => `Ответить ${author}…`,
  replyPlain: 'Ответить…',
  write: 'Написать комментарий…',
  send: 'Отправить',
  list: 'Комментарии к сообщению',
  replyingTo: 'Ответ на комментарий',
  // What the user reads where the backend answers with a machine code (the code goes to the log).
  threadLoadFailed: 'Комментарии сейчас недоступны. Попробуйте ещё раз.',
  threadLoadMoreFailed: 'Не удалось загрузить более ранние комментарии',
  commentSendFailed: 'Не удалось отправить комментарий',
} as const;

export const LOG_PREFIX = '[DE Zavu comments]';
