// Texts of the publication planner.
export const PLANNER_TEXTS = {
  title: 'Планировщик публикаций',
  hint: 'Разовые публикации создаются из поля сообщения; здесь — только управление активными batch/autopost.',
  close: 'Закрыть',
  refresh: 'Обновить',
  createFromComposer: 'Создать из поля сообщения',
  createHint: 'Напишите сообщение, нажмите часы и выберите «В несколько чатов».',
  loading: 'Загрузка публикаций…',
  empty: 'Активных batch-публикаций пока нет',
  publication: (id: string) => `Публикация #${id}`,
  autopost: 'Автопостинг',
  once: 'Разово',
  counts: (total: number, sent: number, failed: number) => `целей: ${total}, отправлено: ${sent}, ошибок: ${failed}`,
  publicationSuffix: ' публикацию',
  history: 'История',
  sendNow: 'Отправить сейчас',
  pause: 'Пауза',
  resume: 'Возобновить',
  retryFailed: 'Повторить failed',
  cancel: 'Отменить',
  running: {
    cancel: 'отменяем…',
    send: 'отправляем…',
    retry: 'повторяем…',
    pause: 'ставим на паузу…',
    resume: 'возобновляем…',
  },
  confirm: {
    cancel: {
      title: 'Отменить публикацию?',
      text: 'Оставшиеся сообщения этой публикации не будут отправлены.',
      ok: 'Отменить',
    },
    send: {
      title: 'Отправить публикацию сейчас?',
      text: 'Все доступные цели будут отправлены без ожидания расписания.',
      ok: 'Отправить',
    },
    retry: {
      title: 'Повторить failed-цели?',
      text: 'Будет запущена повторная отправка целей, завершившихся ошибкой.',
      ok: 'Повторить',
    },
  },
  back: 'Назад',
  detailPublication: 'Публикация',
  detailTargets: 'Целей',
  detailFailed: 'Ошибок',
  done: 'Действие выполнено',
  failed: 'Действие не выполнено',
  noRuns: 'История запусков пока пустая',
  run: (no: string) => `Run #${no}`,
  targetsOf: (id: string) => `Targets запуска #${id}`,
  noTargets: 'Targets не загружены',
  retrySelected: 'Повторить selected failed',
  cancelSelected: 'Отменить selected',
  targetsConfirm: {
    retry: {
      title: 'Повторить выбранные targets?',
      text: 'Будет выполнена повторная отправка только выбранных failed-целей.',
      ok: 'Повторить',
      done: 'Выбранные targets повторены',
    },
    cancel: {
      title: 'Отменить выбранные targets?',
      text: 'Выбранные targets будут убраны из очереди и не отправятся.',
      ok: 'Отменить',
      done: 'Выбранные targets отменены',
    },
  },
  selectedSuffix: ' выбранные targets',
  detailRun: 'Run',
  detailSelected: 'Выбрано',
  targetsFailed: 'Действие по targets не выполнено',
} as const;

export const STATUS_LABELS: ReadonlyMap<string, string> = new Map([
  ['scheduled', 'Запланировано'],
  ['processing', 'В процессе'],
  ['paused', 'Пауза'],
  ['completed', 'Готово'],
  ['partial_failed', 'Частично с ошибками'],
  ['failed', 'Ошибка'],
  ['canceled', 'Отменено'],
  ['sent', 'Отправлено'],
  ['skipped', 'Пропущено'],
]);

export function statusLabelOf(status: unknown): string {
  const text = typeof status === 'string' ? status : '';
  if (!text) return '—';
  return STATUS_LABELS.get(text) ?? text;
}

export function statusToneOf(status: unknown): 'error' | 'positive' | 'neutral' {
  if (status === 'failed' || status === 'partial_failed') return 'error';
  if (status === 'scheduled' || status === 'completed' || status === 'sent') return 'positive';
  return 'neutral';
}
