// The settings client's and the provider catalogue's texts.
export const SETTINGS_API_TEXTS = {
  apiError: 'Ошибка API',
  badRequest: 'Некорректный запрос',
  unauthorized: 'Неавторизован. Пожалуйста, войдите снова.',
  forbidden: 'Доступ запрещён',
  notFound: 'Ресурс не найден',
  serverLater: 'Ошибка сервера. Попробуйте позже.',
  server: 'Ошибка сервера',
  network: 'Ошибка сети. Проверьте соединение.',
  noAnswer: 'Сервер не отвечает. Попробуйте снова.',
  unknown: 'Произошла неизвестная ошибка',
  badAnswer: 'Некорректный ответ API',
  unknownProvider: 'Неизвестный провайдер: ',
  connection: 'Подключение #',
} as const;
