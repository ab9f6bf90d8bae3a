// The Russian texts of the quick-form mini app.
export const QUICK_FORM_TEXTS = {
  title: 'Форма',
  submit: 'Отправить',
  cancel: 'Отмена',
  sending: 'Отправляем…',
  sent: 'Форма отправлена.',
  notReady: 'Форма ещё не готова',
  checkRequired: 'Проверьте обязательные поля',
  submitFailed: 'Не удалось отправить форму',
  noOptions: 'Нет вариантов',
  checkboxYes: 'Да',
  loading: 'Загружаем форму…',
} as const;
