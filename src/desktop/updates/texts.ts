// User texts of the update notice and dialog, shared by the components and their tests.

export const UPDATE_TEXTS = {
  installFailed: 'Не удалось установить обновление. Повторите попытку.',
  dialogLabel: 'Обновление DE Zavu',
  title: 'Доступно обновление',
  retry: 'Повторить',
  downloadingButton: 'Загрузка…',
  installingButton: 'Установка…',
  install: 'Обновить',
  notes: 'Что нового',
  downloading: 'Загрузка обновления…',
  downloadingPercent: 'Загрузка обновления · ',
  installing: 'Установка обновления…',
  product: 'DE Zavu ',
} as const;
