// The app root's and the shell's user and console texts.
export const SHELL_TEXTS = {
  checkFailed: 'Не удалось проверить авторизацию',
  checkFailedFallback: 'Сервер авторизации не ответил корректно.',
  retry: 'Повторить проверку',
  loading: 'Загрузка',
  noToken: 'Сервер подтвердил вход, но не выдал токен для desktop-приложения. Повторите вход.',
  badAuthJson: 'Сервер авторизации вернул некорректный ответ.',
  authFailed: 'Ошибка авторизации.',
  authUnavailable: 'Сервер авторизации недоступен.',
  badMeJson: 'Некорректный JSON от /api/User/me: ',
  meHttp: 'Ошибка /api/User/me: HTTP ',
  switchServer: 'Сменить сервер',
  signOut: 'Выйти из сервера',
  chatInitFailed: 'Chat init failed',
  lanPrefix: 'DE Zavu LAN presence: ',
  lanStartFailed: 'не удалось поднять локальный P2P-сервер',
  lanTickFailed: 'presence-цикл завершился ошибкой',
} as const;
