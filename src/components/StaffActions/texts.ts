// The staff menu's and the chat app dialog's texts.
export const STAFF_TEXTS = {
  menu: 'Меню',
  more: 'Другие действия',
  settings: 'Настройки',
  connect: 'Подключить мессенджер',
  bots: 'Чат-боты',
  support: 'Поддержка',
  groups: 'Группы',
  planner: 'Планировщик публикаций',
  siteWidget: 'Чат виджет на сайт',
  apps: 'Приложение чата',
} as const;

export const APPS_TEXTS = {
  title: 'Приложение чата',
  loading: 'Загружаем…',
  empty: 'Пустой ответ сервера',
  failed: 'Не удалось получить данные',
  download: 'Скачать',
  noBuilds: 'Сборки приложения ещё не опубликованы.',
  installed: 'Уже установлено',
  scan: 'Отсканируйте код в приложении или введите его вручную.',
  warning: 'Код открывает вход в ваш аккаунт — не показывайте его посторонним.',
  appsPage: 'Открыть страницу приложений',
  qrAlt: 'QR-код для входа в приложение',
} as const;
