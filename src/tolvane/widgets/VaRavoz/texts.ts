// The texts of the file field and its drafts.
export const VARAVOZ_TEXTS = {
  processing: 'Обработка…',
  unsaved: 'Изменения не сохранены',
  draftUntil: 'Черновик до: ',
  uploadTileTitle: 'Загрузка файлов',
  uploadTileHint: 'Загрузить с компьютера или выбрать хранилища',
  uploadFloating: 'Загрузить',
  singleTitle: 'Загрузка файла',
  singleHint: 'Загрузить с компьютера',
  openFile: 'Открыть файл',
  fileSettings: 'Настройки файла',
  deleteFile: 'Удалить файл',
  download: 'Скачать',
  dragHandle: 'Перетащить',
  scrollBack: 'Прокрутить назад',
  scrollForward: 'Прокрутить вперёд',
  replaceImage: 'Заменить изображение',
  uploadImage: 'Загрузить изображение',
  restoreIcon: 'Вернуть стандартную иконку',
  storageFile: 'Файл из хранилища #',
  noMatch: 'Не удалось сопоставить файл в черновике',
  ambiguousMatch: 'В черновике несколько похожих файлов: файл не удалён, обновите список',
  // Our own texts where the file service answers only a machine code.
  loadFailed: 'Не удалось загрузить файлы',
  draftInitFailed: 'Не удалось открыть черновик файлов',
  uploadFailed: 'Не удалось загрузить файл',
  deleteFailed: 'Не удалось удалить файл',
  sortFailed: 'Не удалось изменить порядок файлов',
  reloadFailed: 'Не удалось обновить файлы',
  commitFailed: 'Не удалось сохранить файлы',
  requestFailed: 'Ошибка запроса',
  networkError: 'Ошибка сети: сервер недоступен',
  httpFailed: 'Сервер ответил ошибкой',
  noDraftToken: 'Черновик файлов не открыт',
  noDraftGid: 'У черновика файлов нет номера',
  // The file settings window.
  settingsTitle: 'Настройки файла',
  settingsLoadFailed: 'Не удалось загрузить настройки',
  settingsSaveFailed: 'Не удалось сохранить',
  saved: 'Сохранено',
  error: 'Ошибка',
  previewColumn: 'Превью',
  loading: 'Загрузка…',
  noPreview: 'Нет превью',
  pickedPreview: 'Выбран файл превью: ',
  sizeFact: 'Размер: ',
  ratio: 'Соотношение: ',
  ratioFraction: 'Соотношение (дробь): ',
  transparency: 'Прозрачность: ',
  yes: 'Да',
  no: 'Нет',
  quality: 'Качество: ',
  tone: 'Тон: ',
  scheme: 'Схема: ',
  dash: '—',
  nameField: 'Имя',
  altField: 'Alt-текст',
  documentPreview: 'Превью документа',
  noData: 'Нет данных',
  close: 'Закрыть',
  save: 'Сохранить',
} as const;

/** "{n} файл", "{n} файла", "{n} файлов"; "" for 0. */
export function filesCountText(count: number): string {
  if (count <= 0) return '';
  const tens = count % 100;
  const ones = count % 10;
  const word = tens >= 11 && tens <= 14 ? 'файлов' : ones === 1 ? 'файл' : ones >= 2 && ones <= 4 ? 'файла' : 'файлов';
  return `${count} ${word}`;
}
