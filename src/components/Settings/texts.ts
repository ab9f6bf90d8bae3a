// The settings screens' texts.
export const SCREEN_TITLES: Record<string, string> = {
  settings: 'Настройки',
  'settings.profile': 'Профиль',
  'settings.channels': 'Каналы',
  'settings.channel': 'Канал',
};

export const SETTINGS_TEXTS = {
  back: 'Назад',
  close: 'Закрыть',
  profileFallback: 'Профиль',
  notSignedIn: 'Вы не авторизованы',
  profileEntry: 'Профиль и приватность',
  channelsEntry: 'Каналы',
  channelFallback: 'Канал',
  operators: 'Операторы',
  bot: 'Бот',
  channelsFailed: 'Не удалось загрузить каналы.',
  forbidden: 'Операторский режим канала включает администратор.',
  missing: 'Канал не найден — возможно, он уже отключён.',
  failed: 'Не удалось открыть настройки канала.',
  retry: 'Повторить',
  operatorLabel: 'Обращения ведут операторы',
  operatorOn: 'Новые сообщения попадают в очередь операторов.',
  operatorOff: 'Сообщения приходят в чат без очереди операторов.',
  saveFailed: 'Не удалось сохранить',
} as const;

export const PROFILE_SCREEN_TEXTS = {
  loading: 'Загрузка…',
  loadFailed: 'Не удалось загрузить профиль',
  noData: 'Нет данных',
  signInTitle: 'Авторизуйтесь',
  signInLine: 'Чтобы сохранить переписку.',
  myProfile: 'Мой профиль',
  linkTitle: 'Имя для ссылки',
  linkHint: 'Это ваша публичная ссылка. Доступ к перепискам зависит от прав получателя.',
  linkLabel: 'Имя для ссылки',
  save: 'Сохранить',
  saving: 'Сохраняем…',
  saveNameFailed: 'Не удалось сохранить имя',
  nameSaved: 'Имя сохранено',
  nameCleared: 'Имя снято',
  copy: 'Копировать',
  copied: 'Ссылка скопирована',
  copyFailed: 'Не удалось скопировать ссылку',
  clear: 'Снять',
  nameRule: '3–32 символа: латиница, цифры и подчёркивание, начинается с буквы.',
  channelsTitle: 'Каналы',
  connected: 'Подключено',
  connectedTitle: 'Канал подключен',
  allow: 'Разрешить',
  enabling: 'Включаем…',
  checking: 'Проверяем…',
  blocked: 'Заблокировано',
  subscribe: 'Подписаться',
  opening: 'Открываем…',
  linkFailed: 'Не удалось создать ссылку подписки',
  noUuid: 'UUID канала не указан',
  privacyTitle: 'Конфиденциальность',
  privacyHint: 'Кто может находить пользователей в поиске',
} as const;

export const PRIVACY_OPTIONS: ReadonlyArray<readonly [string, string]> = [
  ['disabled', 'Выключен'],
  ['staff_only', 'Только операторы и суперадмин'],
  ['all', 'Все пользователи'],
];

/** Custom events of the identity widget. */
export const AUTH_EVENTS = { open: 'auth:open', success: 'auth:success', cancel: 'auth:cancel' } as const;
