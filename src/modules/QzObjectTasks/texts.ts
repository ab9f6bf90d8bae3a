// The client task list's texts.
export const OBJECT_TASKS_TEXTS = {
  title: 'Задачи клиента',
  noClient: 'Нет выбранного клиента для показа задач.',
  user: 'Пользователь',
  chooseClient: 'Выбрать клиента',
  create: 'Создать задачу',
  refresh: 'Обновить',
  error: 'Ошибка',
  listFailed: 'Не удалось загрузить список объектов',
  retry: 'Повторить',
  loading: 'Загрузка...',
  empty: 'Задачи не найдены.',
} as const;
