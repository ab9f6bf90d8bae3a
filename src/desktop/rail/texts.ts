// User texts of the rail and the workspace, shared by the components and their tests.

export const RAIL_TEXTS = {
  rail: 'Навигация desktop-чата',
  primaryNav: 'Основные разделы',
  bottomNav: 'Обновление, профиль и настройки',
  dialogsTitle: 'Диалоги (Ctrl/Cmd + Alt + 1)',
  dialogs: 'Диалоги',
  favorites: 'Избранное',
  groupsTitle: 'Группы (Ctrl/Cmd + Alt + 2)',
  groups: 'Группы',
  botsTitle: 'Боты (Ctrl/Cmd + Alt + 3)',
  bots: 'Боты',
  unreadTitle: 'Новые (Ctrl/Cmd + Alt + 4)',
  unread: 'Новые',
  calls: 'Звонки',
  updateTitle: 'Доступно обновление DE Zavu ',
  profile: 'Профиль',
  profileOf: 'Профиль: ',
  myProfile: 'Мой профиль',
  closeProfile: 'Закрыть профиль',
  openProfile: 'Открыть профиль',
  openProfileHint: 'Выберите чат, чтобы открыть профиль в правой панели.',
  changeServer: 'Сменить сервер',
  logout: 'Выйти из сервера',
  loading: 'Загрузка…',
  notSignedIn: 'Не авторизован',
} as const;

export const WORKSPACE_TEXTS = {
  main: 'Рабочая область чата',
  list: 'Список чатов',
  chat: 'Переписка',
  expandList: 'Развернуть список чатов',
  resizeList: 'Изменить ширину списка чатов',
  expandTitle: 'Потяните вправо, чтобы раскрыть список чатов',
  resizeTitle: 'Потяните влево до края, чтобы свернуть список до аватарок',
} as const;

export const LAYOUT_STORAGE_KEY = 'dezavu.desktop.layout.v1';
