// The Russian texts of the bubble's cards: delivery status, call card, transcript and spoken-text marks, channel
// badges and entity cards.

export const DELIVERY_TEXTS = {
  failed: 'Ошибка',
  read: 'Прочитано',
  delivered: 'Доставлено',
  sent: 'Отправлено',
  queued: 'В очереди',
  maxQueued: 'Ожидаем подтверждения MAX',
  button: 'Статус доставки',
  channel: (name: string) => `Канал: ${name}`,
  noName: '—',
} as const;

export const CALL_TEXTS = {
  incoming: 'Входящий звонок',
  outgoing: 'Исходящий звонок',
  internal: 'Внутренний звонок',
  noNumber: 'Номер неизвестен',
  live: 'Разговор идёт',
  dispositions: {
    answered: 'Разговор состоялся',
    missed: 'Пропущен',
    no_answer: 'Нет ответа',
    busy: 'Занято',
    failed: 'Не удалось соединить',
    cancelled: 'Отменён',
    rejected: 'Отклонён',
    voicemail: 'Голосовая почта',
  } as Readonly<Record<string, string>>,
  ended: 'Звонок завершён',
  aiAgent: 'Ответил голосовой помощник',
  checkingRecording: 'Проверяем запись…',
  loadFailed: 'Не удалось загрузить карточку. ',
  retry: 'Повторить',
  noRecordingYet: 'Записи пока нет',
  noRecording: 'Запись отсутствует',
} as const;

export const REFINEMENT_TEXTS = {
  processing: {
    label: 'Улучшаем расшифровку…',
    title: 'Повторно распознаём запись разговора. Текст в чате обновится автоматически.',
  },
  refined: {
    label: 'Расшифровка улучшена',
    title: 'Текст обновлён. Первый вариант каждой фразы можно посмотреть по значку рядом со временем.',
  },
  partial: {
    label: 'Расшифровка улучшена частично',
    title: 'Часть фраз обновлена. Для остальных оставлен исходный текст.',
  },
  unmatched: {
    label: 'Сохранён исходный текст',
    title: 'Автоматически обновить текст не удалось. Сохранён первый вариант.',
  },
  failed: {
    label: 'Не удалось улучшить расшифровку',
    title: 'Повторное распознавание не завершилось. Текст, полученный во время звонка, сохранён.',
  },
} as const;

export const TRANSCRIPT_TEXTS = {
  refined: 'Улучшенная расшифровка',
  refinedAfterCall: 'После звонка программа ещё раз распознала аудиозапись, чтобы точнее передать слова.',
  refinedLive: 'Во время звонка программа ещё раз распознала речь, чтобы точнее передать слова.',
  firstVariant: 'Первый вариант текста',
  recognised: 'Распознанная речь',
  recognisedHint: 'Этот текст распознан автоматически во время звонка и может содержать ошибки.',
  more: (title: string) => `${title}. Подробнее`,
} as const;

export const VOICE_TEXTS = {
  note: 'заметка',
  noteTitle: 'Заметка к завершённому разговору — собеседнику не отправлена',
  spoken: 'Озвучено',
  notSpoken: 'Не озвучено',
  spokenFor: (seconds: string) => `Текст озвучен собеседнику, ${seconds} с`,
  spokenHint: 'Текст озвучен собеседнику',
  notSpokenHint: (reason: string) => `Текст не озвучен: ${reason}`,
  reasons: {
    call_not_live: 'разговор уже завершён',
    pbx_not_connected: 'телефония недоступна',
    telephony_unavailable: 'телефония недоступна',
    provider_not_supported: 'эта телефония так не умеет',
  } as Readonly<Record<string, string>>,
  otherReason: 'не удалось произнести',
  popover: 'Озвучивание реплики',
} as const;

export const CHANNEL_TEXTS = {
  list: 'Каналы сообщения',
  email: 'Email-почта',
  channel: 'channel',
} as const;

export const ENTITY_TEXTS = {
  contact: 'Контакт',
  verifiedMax: 'Подтверждён MAX',
  verifiedTelegram: 'Подтверждён Telegram',
  verified: 'Подтверждён',
  verifiedTitle: 'Контакт подтверждён провайдером',
  call: 'Позвонить',
  write: 'Написать',
  copy: 'Скопировать',
  // "Координаты" is plural: the participle agrees with it.
  copied: (label: string) => (label === 'Координаты' ? `${label} скопированы` : `${label} скопирован`),
  copyFailed: 'Не удалось скопировать',
  copyUnavailable: 'Копирование недоступно в этом браузере',
  phoneLabel: 'Телефон',
  emailLabel: 'Email',
  location: 'Геопозиция',
  accuracy: (metres: number) => `Точность: ≈${metres} м`,
  openMap: 'Открыть карту',
  coordinatesLabel: 'Координаты',
  pageSnapshot: 'Снимок страницы',
  linkBlocked: 'Не удалось открыть ссылку',
} as const;

export const SCREENSHOT_TEXTS = {
  waiting: 'Ждём снимок страницы',
  asked: 'Оператор просит снимок страницы',
  wasAsked: 'Оператор просил снимок страницы',
  cancel: 'Отменить',
  notNow: 'Не сейчас',
  cancelFailed: 'Не удалось отменить запрос снимка',
  declineFailed: 'Не удалось ответить на запрос снимка',
} as const;
