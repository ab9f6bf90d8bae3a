// The side panel's user texts: tabs, the attachments, profile and bot settings tabs.
export const SIDEBAR_TEXTS = {
  tabs: 'Разделы правой панели',
  tabFiles: 'Вложения',
  tabProfile: 'Профиль',
  tabGroup: 'Группа',
  tabParticipants: 'Участники',
  tabSettings: 'Настройки',
  closeOverlay: 'Закрыть панель',
  closeSidebar: 'Закрыть правую панель',
  loading: 'Загрузка…',
} as const;

export const FILES_TEXTS = {
  loading: 'Загрузка…',
  failed: 'Не удалось загрузить вложения',
  retry: 'Повторить',
  empty: 'Вложений нет',
  unnamed: 'Файл',
  openFailed: 'Не удалось открыть вложение',
  notOpenable: 'Адрес вложения недоступен',
  list: 'Вложения чата',
} as const;

export const PROFILE_TEXTS = {
  title: 'Профиль',
} as const;

export const BOT_TEXTS = {
  modeCard: 'Режим ответа бота',
  modes: { off: 'Откл.', suggested: 'Подсказка', answer: 'Авто-ответ' },
  pending: '...',
  modeFailed: 'Не удалось изменить режим',
  stateCard: 'Состояние бота',
  currentMode: 'Текущий режим',
  modeNames: { off: 'выключен', suggested: 'подсказки оператору', answer: 'авто-ответ' } as Record<string, string>,
  modeUnset: 'не задан',
  globalActivity: 'Глобальная активность',
  globallyOff: 'выключен глобально',
  activeButOff: 'активен, но выключен в этом диалоге',
  active: 'активен',
  botCode: 'Код бота',
  debug: 'Дебаг',
  empty: '—',
  yes: 'да',
  no: 'нет',
  debugGrid: {
    botCode: 'Код бота',
    chatSession: 'Сессия чата',
    chatDbId: 'ID чата в базе',
    mode: 'Режим',
    defaultMode: 'По умолчанию',
    override: 'Переопределение',
  },
  callbackAck: 'Подтверждения кнопок (ACK)',
  callbackAckHint:
    'Локальная диагностика toast/alert для inline-кнопок. Секция помогает увидеть зависший ACK, replay или чужую вкладку.',
  ackStates: {
    pending: 'ожидает ACK',
    acked: 'ACK получен',
    updated: 'снято обновлением',
    timeout: 'таймаут',
    httpError: 'ошибка HTTP',
    failed: 'ошибка',
  },
  runtimeSession: 'Сессия бота',
  runtimeSessionMissing: 'Сессия бота ещё не создана или не найдена для этого диалога.',
  context: 'Контекст',
  contextKeys: 'Ключей: ',
  suggestions: 'Подсказки',
  recentEvents: 'Последние события бота',
  debugError: 'Ошибка',
} as const;
