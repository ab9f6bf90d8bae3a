// The in-chat search's user texts.
export const SEARCH_TEXTS = {
  filters: { all: 'Все', files: 'Файлы', links: 'Ссылки', images: 'Изображения' },
  openButton: 'Поиск в чате',
  close: 'Закрыть поиск',
  placeholder: 'Поиск в чате...',
  placeholderNarrow: 'Поиск...',
  fieldLabel: 'Поиск в чате',
  counterLabel: 'Список найденных сообщений',
  counterTitle: 'Показать найденные сообщения',
  previous: 'Предыдущее совпадение выше в истории',
  previousTitle: 'Предыдущее совпадение выше',
  next: 'Следующее совпадение ниже в истории',
  nextTitle: 'Следующее совпадение ниже',
  filtersLabel: 'Фильтр поиска',
  scopeTag: (label: string) => `в текущем теге #${label}`,
  scopeAll: 'по всей истории чата',
  minChars: 'Минимум 2 символа',
  loadingTag: (scope: string) => `Поиск ${scope}...`,
  loadingAll: 'Поиск по всей истории...',
  loadingMore: 'Загружаю ещё результаты...',
  errorWithLocal: 'Серверный поиск недоступен, показаны загруженные сообщения',
  error: 'Серверный поиск недоступен',
  foundMore: (count: number) => `Найдено ${count}+`,
  searchTag: (scope: string) => `Поиск ${scope}`,
  searchAll: 'Поиск по всей истории чата',
  panel: 'Результаты поиска в чате',
  local: 'локально',
  showMore: 'Показать ещё',
  loading: 'Загрузка...',
  retry: 'Повторить',
  message: 'Сообщение',
  image: 'Изображение',
  link: 'Ссылка',
  file: (name: string) => `Файл: ${name}`,
  matchTypes: { text: 'текст', file: 'файл', image: 'изображение', link: 'ссылка' } as Record<string, string>,
} as const;

export interface EmptyState {
  title: string;
  description: string;
  action?: 'retry';
}

export const EMPTY_TEXTS = {
  short: { title: 'Слишком короткий запрос', description: 'Введите минимум 2 символа для поиска по тексту.' },
  none: { title: 'Введите запрос', description: 'Поиск работает по всей истории открытого чата.' },
  loading: { title: 'Ищу по истории...', description: 'Проверяю сообщения, вложения и ссылки в этом чате.' },
  errorLocal: {
    title: 'Показаны только загруженные сообщения',
    description: 'Серверный поиск временно недоступен. Можно выбрать локальный результат или повторить запрос.',
    action: 'retry',
  },
  error: {
    title: 'Не удалось выполнить поиск',
    description: 'Серверный поиск временно недоступен. Повторите запрос или измените фильтр.',
    action: 'retry',
  },
  files: ['Файлы не найдены', 'Файлов нет', 'В истории этого чата нет сообщений с файлами.'],
  links: ['Ссылки не найдены', 'Ссылок нет', 'В истории этого чата нет сообщений со ссылками.'],
  images: ['Изображения не найдены', 'Изображений нет', 'В истории этого чата нет сообщений с изображениями.'],
} as const;
