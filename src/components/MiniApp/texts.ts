// The Russian texts of the mini-app host.
export const MINI_APP_TEXTS = {
  noInfo: 'Web App-кнопка недоступна',
  chooseChat: 'Сначала выберите чат',
  noOrigin: 'Не найдено исходное сообщение Web App-кнопки',
  launchFailed: 'Не удалось открыть Web App',
  noSession: 'Backend не вернул session_uuid Web App',
  noLaunchUrl: 'Backend не вернул launch_url Web App',
  refusedUrl: 'Адрес Web App недоступен: нужен https-адрес другого сайта',
  eventFailed: 'Не удалось отправить событие Web App',
  title: 'Web App',
  subtitle: 'Web App · DeZavu',
  close: 'Закрыть Web App',
  opening: 'Открываем Web App…',
  openSeparately: 'Открыть отдельно',
} as const;
