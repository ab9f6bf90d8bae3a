// The texts of the composer's attachments: files, the menu, the contact and location panels, the contact the
// backend asks for, the page snapshot and dropped objects.
export const FILE_TEXTS = {
  noAttachments: 'В этом чате вложения сейчас недоступны',
  cutFiles: (count: number) => `Вы выбрали больше 10 файлов, мы убрали последние ${count}`,
  pickedTooMany: 'Вы выбрали больше 10 файлов, добавим только первые 10.',
  waitCurrentUpload: 'Дождитесь завершения текущей загрузки',
  noFileList: 'Backend не вернул список файлов',
  uploadFailed: 'Не удалось загрузить файлы',
  removeFailed: 'Не удалось удалить файл',
  remove: 'Удалить файл',
  document: 'Документ',
  image: 'Изображение',
  uploading: 'Файл загружается',
  attached: 'Вложенные файлы',
} as const;

export const MENU_TEXTS = {
  attachments: 'Вложения',
  file: 'Файл',
  contact: 'Контакт',
  location: 'Геопозиция',
  screenshot: 'Попросить снимок',
  keyboard: 'Кнопка',
  close: 'Закрыть',
  cancel: 'Отмена',
  send: 'Отправить',
  edit: 'Изменить',
  sendFailed: 'Не удалось отправить. Проверьте соединение и попробуйте ещё раз.',
} as const;

export const ENTITY_TEXTS = {
  contactEmpty: 'Укажите имя, телефон или email контакта.',
  contactEmail: 'Проверьте email контакта.',
  latitude: 'Широта должна быть числом от -90 до 90.',
  longitude: 'Долгота должна быть числом от -180 до 180.',
  contactKind: 'Контакт',
  locationKind: 'Геопозиция',
  accuracy: (metres: number) => `Точность: ≈${metres} м`,
  openMap: 'Открыть карту',
} as const;

export const CONTACT_PANEL_TEXTS = {
  name: 'Имя',
  namePlaceholder: 'Иван Петров',
  phone: 'Телефон',
  phonePlaceholder: '+7 900 000-00-00',
  email: 'Email',
  emailPlaceholder: 'ivan@example.ru',
  pick: 'Выбрать из контактов устройства',
  picked: 'Контакт подставлен.',
  pickFailed: 'Не удалось выбрать контакт. Можно заполнить поля вручную.',
  noPicker: 'В этом браузере выбор контакта из устройства недоступен. Заполните поля вручную.',
  check: 'Проверить',
} as const;

export const LOCATION_PANEL_TEXTS = {
  locate: 'Определить текущую геопозицию',
  locating: 'Определяем геопозицию…',
  title: 'Название',
  titlePlaceholder: 'Офис, склад, точка встречи',
  latitude: 'Широта',
  latitudePlaceholder: '55.7558',
  longitude: 'Долгота',
  longitudePlaceholder: '37.6173',
  check: 'Проверить координаты',
  manualTail: ' Можно ввести координаты вручную.',
  deniedManual: 'Нет доступа к геопозиции. Разрешите доступ в браузере или введите координаты вручную.',
  deniedBot: 'Нет доступа к геопозиции. Разрешите доступ в браузере и попробуйте ещё раз.',
  unavailable: 'Не удалось определить геопозицию.',
  timeout: 'Геопозиция не успела определиться. Попробуйте ещё раз.',
  other: 'Не удалось получить геопозицию.',
  noGeolocationManual: 'Браузер не поддерживает отправку геопозиции. Введите координаты вручную.',
  noGeolocationBot: 'Браузер не поддерживает отправку геопозиции.',
  ownTitle: 'Текущая геопозиция',
  ownSubtitle: 'Ручной ввод для ответа боту недоступен.',
  ownLocate: 'Определить',
} as const;

export const OWN_CONTACT_TEXTS = {
  title: 'Свой контакт',
  subtitle: 'Будет отправлен телефон из профиля.',
  previewTitle: 'Ваш телефон',
  failed: 'Не удалось отправить контакт.',
  unavailable: 'Отправка своего контакта недоступна.',
} as const;

export const CONTACT_ASK_TEXTS = {
  subtitleBot: 'Номер уйдёт в ответ боту.',
  subtitleMessage: 'Сообщение отправится вместе с контактом.',
  phone: 'Телефон',
  phonePlaceholder: '+7 900 000-00-00',
  email: 'Почта',
  emailPlaceholder: 'ivan@example.ru',
  name: 'Имя, если хотите',
  namePlaceholder: 'Как к вам обращаться',
  privacy: 'Нажимая «Отправить», вы соглашаетесь с условиями:',
} as const;

export const SNAPSHOT_TEXTS = {
  message: 'Оператор просит снимок страницы',
  failed: 'Не удалось попросить снимок страницы',
} as const;

export const OBJECT_TEXTS = {
  hint: 'Бросьте объект сюда',
  sent: 'Объект отправлен в чат',
  failed: 'Не удалось отправить объект',
  noChat: 'Не удалось определить текущий чат',
  finishEdit: 'Сначала завершите редактирование сообщения',
} as const;
