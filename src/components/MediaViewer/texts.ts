// User texts of the media viewer, the image surface and the attachment archive.
export const VIEWER_TEXTS = {
  dialog: 'Просмотр изображений',
  close: 'Закрыть просмотр',
  previous: 'Предыдущее изображение',
  next: 'Следующее изображение',
  thumbnails: 'Миниатюры',
  thumbnail: (n: number, total: number) => `Изображение ${n} из ${total}`,
  imageAlt: 'Изображение',
} as const;

export const SURFACE_TEXTS = {
  image: 'Изображение',
  dragHint: 'Перетащить файл в папку',
  copyFrame: 'Копировать кадр',
  copyImage: 'Копировать изображение',
  download: 'Скачать изображение',
  redownload: 'Скачать повторно',
  reveal: 'Показать в папке',
  openOriginal: 'Открыть оригинал',
  archive: (n: number) => `Скачать все вложения ZIP (${n})`,
  menu: 'Действия с изображением',
  actions: 'Действия с файлом',
} as const;

export const ARCHIVE_TEXTS = {
  alreadyRunning: 'Архив уже готовится',
  fetching: 'Получаем вложения…',
  cancel: 'Отменить',
  cancelling: 'Отменяем…',
  remoteMissing: 'Не удалось получить вложения внешнего канала',
  remoteFailed: 'Не удалось получить вложения внешнего канала. Повторите загрузку.',
  cancelled: 'Подготовка отменена',
  notStarted: 'Не удалось начать подготовку архива',
  queued: 'Архив в очереди…',
  building: (rows: number) => `Готовим архив · ${rows} влож.`,
  cancelFailed: 'Не удалось отменить подготовку. Попробуйте ещё раз.',
  tooLarge: 'Архив слишком большой. Скачайте файлы отдельно.',
  downloading: 'Скачиваем архив…',
  buildFailed: 'Не удалось собрать архив переписки',
  savedAvailable: 'Архив доступных вложений передан браузеру',
  saved: 'Архив передан браузеру',
  failed: 'Не удалось подготовить архив',
  fetchPrefix: 'Не удалось получить',
  availableOnly: 'Скачать доступные',
  retry: 'Повторить',
} as const;
