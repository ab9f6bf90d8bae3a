// User texts of the message attachments: the image block and the document list.
export const ATTACHMENT_TEXTS = {
  imageAlt: 'image',
  fallbackName: 'file',
  openImage: 'Открыть изображение',
  images: 'Изображения',
  documents: 'Файлы',
  download: 'Скачать',
  open: 'Открыть',
  downloading: 'Скачивается',
  downloadTitle: 'Скачать файл',
  openSavedTitle: 'Открыть сохранённый файл',
  busyTitle: 'Файл скачивается…',
  unavailable: 'Файл недоступен',
  materializeTitle: 'Загрузить файл',
  notFetchedTitle: 'Файл не загружен сервером',
  materializeLoading: 'Загружаем…',
  materializeRetry: 'Не удалось загрузить · Повторить',
  materializeAction: 'Загрузить',
  materializeFailed: 'Не удалось загрузить файл. Нажмите, чтобы повторить.',
  noChat: 'Не удалось определить текущий чат',
  noMessage: 'Не удалось определить сообщение',
  pickAgain: 'Файлы загружены. Выберите нужный файл в сообщении.',
  imageFailed: 'Не удалось показать изображение',
} as const;

/** Machine codes of a materialisation that the backend answered without what it needs. */
export const MATERIALIZE_CODES = {
  failed: 'remote_file_materialize_failed',
  messageMissing: 'remote_file_message_missing',
} as const;

/** "{action} {name}": the download button's label. */
export function actionLabel(action: string, name: string): string {
  return `${action} ${name}`;
}
