// Fixed texts of the page foundation: console prefixes, user texts and storage keys, shared by code and tests.

export const CONSOLE = {
  bootstrapUnavailable: 'DE Zavu desktop profile bootstrap is not available:',
  apiBaseBlocked: '[DE Zavu runtime] Desktop API base points to WebView origin and was blocked:',
  staleCarriersCleared: '[DE Zavu runtime] Cleared stale qz_session carriers',
  pairCodeRejected: 'DE Zavu: код подключения отклонён сервером',
  pairCodeFailed: 'DE Zavu: не удалось обменять код подключения',
  pairSessionNotSaved: 'DE Zavu: не удалось сохранить вход из кода подключения',
  configPairCodeFailed: 'DE Zavu: код подключения из конфига не сработал',
  invokeBridgeMissing: 'DE Zavu desktop invoke bridge is not available',
} as const;

export const STORAGE_KEYS = {
  chunkReloadAt: 'dezavu:chunk-reload-at',
  profileManagerRequested: 'dezavu.desktop.profileManagerRequested.v1',
  brandingPrefix: 'dezavu.desktop.branding.v1:',
  /** Per profile id: a marker (a short hash, not the code) of the configuration pairing code already redeemed. */
  redeemedPairCodePrefix: 'dezavu.desktop.pairCodeRedeemed.v1:',
  webSessionCarriers: ['qz_session', 'qz-session'] as const,
} as const;

export const EVENTS = {
  sessionChanged: 'dezavu:runtime:session-changed',
  focusChatListSearch: 'dezavu:desktop:focus-chat-list-search',
  toggleChatSidebar: 'dezavu:desktop:toggle-chat-sidebar',
  openProfile: 'dezavu:desktop:open-profile',
  selectUnread: 'dezavu:desktop:select-unread',
  unreadState: 'dezavu:desktop:unread-state',
  selectSelfChat: 'dezavu:desktop:select-self-chat',
  sidebarTab: 'DEZAVU_SIDEBAR_TAB',
  messageScrollTo: 'dezavu:message:scroll-to',
  linkAmbiguity: 'dezavu:link:ambiguity',
  linkUnopenable: 'dezavu:link:unopenable',
  inviteOpen: 'dezavu:invite:open',
  publicGroupOpen: 'dezavu:public_group:open',
  openModule: 'qz:chat:open-module',
  unreadMessageSeen: 'dezavu:unread-message-seen',
  timelineChanged: 'qz:chat:timeline-changed',
  composerInsert: 'qz:chat:composer-insert',
  chatHistoryCleared: 'dezavu:chat-history-cleared',
  inlineQueryOpen: 'dezavu:inline-query:open',
  composerDraftsChanged: 'dezavu:composer-drafts:changed',
  composerDraftFlush: 'dezavu:composer-draft:flush',
  composerDraftRestore: 'dezavu:composer-draft:restore',
  chatListPatch: 'chat:list:patch',
  chatListRefresh: 'chat:list:refresh',
  chatListUnreadPatch: 'chat:list:unread-patch',
  chatTagsChanged: 'chat:tags:changed',
} as const;

export const DOCUMENT = {
  title: 'DE Zavu - Desktop',
  description: 'Desktop-режим чата QZ',
} as const;

export const PROFILE_TEXTS = {
  heading: 'Сервера',
  continueCurrent: 'Продолжить с текущим',
  refreshListTitle: 'Обновить список',
  refreshListLabel: 'Обновить список профилей',
  addCardTitle: 'Добавить сервер',
  addCardHint: 'Можно указать домен сервера или прямую ссылку на YAML/JSON конфиг.',
  inputPlaceholder: 'https://chat.example.com',
  connect: 'Подключить',
  or: 'или',
  chooseFile: 'Выбрать файл конфигурации',
  listTitle: 'Доступные профили',
  emptyTitle: 'Профилей пока нет',
  emptyHint: 'После добавления сервера профиль станет активным автоматически.',
  emptyStateTitle: 'Нет сохранённых конфигураций',
  emptyStateHint: 'Введите ссылку на сервер или импортируйте qz.cfg.yaml.',
  lastLogin: 'Последний вход: ',
  updated: 'Обновлено: ',
  active: 'Активен',
  select: 'Выбрать',
  refreshProfileTitle: 'Обновить конфигурацию профиля',
  refreshFileProfileTitle: 'Для файлового профиля импортируйте новый config-файл',
  refreshProfileLabel: 'Обновить конфигурацию профиля ',
  deleteProfileTitle: 'Удалить профиль',
  deleteProfileLabel: 'Удалить профиль ',
  sourceFile: 'Файл конфигурации',
  sourceLegacy: 'Найденный qz.cfg.yaml',
  sourceLink: 'Создано из ссылки на сервер',
  emptyInput: 'Введите ссылку на сервер или config-файл.',
  refreshFailed: 'Не удалось перечитать профили',
  urlFailed: 'Не удалось создать профиль из ссылки',
  fileFailed: 'Не удалось импортировать файл конфигурации',
  selectFailed: 'Не удалось выбрать профиль',
  refreshProfileFailed: 'Не удалось обновить конфигурацию профиля',
  deleteFailed: 'Не удалось удалить профиль',
  continueFailed: 'Не удалось открыть активный профиль',
  profileConfigNotFound:
    'Не удалось найти или скачать конфигурацию профиля. Для файловых профилей импортируйте обновлённый qz.cfg.yaml заново.',
  bootstrapFailed: 'Не удалось прочитать профили: ',
  insecureTitle: 'Незащищённое соединение',
  insecureText: 'Сервер {origin} открыт по http://. Код подключения и данные входа будут переданы без шифрования.',
  insecureProceed: 'Всё равно подключить',
  insecureCancel: 'Отмена',
} as const;

export const TITLEBAR_TEXTS = {
  defaultTitle: 'Корпоративный чат',
  minimize: 'Свернуть',
  maximize: 'Развернуть',
  restore: 'Восстановить',
  close: 'Закрыть',
} as const;
