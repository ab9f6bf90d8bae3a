// The conversation workflow module's texts.
export const WORKFLOW_TEXTS = {
  title: 'Диалог',
  noSession: 'Откройте диалог, чтобы указать его состояние.',
  loading: 'Загрузка…',
  notSupported: 'Этот разговор не ведётся операторски. Он появится здесь, когда его передадут оператору.',
  unavailable: 'Состояние диалога недоступно.',
  retry: 'Повторить',
  notConfigured: 'Контур состояний диалога ещё не установлен.',
  autoReopened: 'Клиент написал снова — диалог вернулся в работу.',
  stateSection: 'Состояние диалога',
  state: 'Состояние',
  lead: 'Ведёт диалог',
  pickPerson: 'Выберите сотрудника',
  outcome: 'Результат обращения',
  pickOutcome: 'Выберите результат',
  noteSection: 'Заметка для коллег',
  notePlaceholder: 'Что важно знать тому, кто продолжит',
  stepSection: 'Следующий шаг',
  inBoard: (taskId: string) => `Шаг ведётся в TaskBoard #${taskId} — там же и закрывается.`,
  planSwitch: 'Запланировать шаг со сроком',
  stepTitle: 'Что сделать',
  stepTitlePlaceholder: 'Например: отправить расчёт',
  stepType: 'Тип',
  due: 'Срок',
  stepAssignee: 'Исполнитель',
  details: 'Комментарий',
  detailsPlaceholder: 'Подробности, если нужны',
  remainingSection: 'Запланированный шаг',
  remainingTitled: (title: string) => `Остался шаг «${title}».`,
  remainingUntitled: 'На диалоге остался запланированный шаг.',
  remainingPolicy: 'Что с ним сделать',
  refresh: 'Обновить',
  save: 'Сохранить',
  saving: 'Сохраняем…',
  saved: 'Состояние диалога сохранено',
  conflict: 'Диалог изменился — данные обновлены, проверьте и сохраните ещё раз',
  waitingReason: 'Ждём своих — значит, кто-то что-то должен сделать.',
  promiseReason: 'Выбранный результат — это обещание клиенту.',
  internalTitle: 'Уточнить вопрос внутри команды',
  errors: {
    lead: 'Выберите, кто ведёт диалог',
    outcome: 'Укажите результат обращения',
    title: 'Напишите, что нужно сделать',
    due: 'Укажите срок следующего шага',
    stepAssignee: 'Выберите исполнителя следующего шага',
  },
} as const;

export const ACTION_TYPES = [
  { id: 'message', label: 'Написать' },
  { id: 'callback', label: 'Позвонить' },
  { id: 'send_materials', label: 'Отправить материалы' },
  { id: 'meeting', label: 'Провести встречу' },
  { id: 'follow_up', label: 'Вернуться к вопросу' },
  { id: 'internal', label: 'Внутреннее действие' },
  { id: 'other', label: 'Другое' },
] as const;

export const RESOLUTION_POLICIES = [
  { id: 'complete', label: 'Отметить выполненным' },
  { id: 'cancel', label: 'Отменить' },
] as const;

/** The source of the timeline-changed events this module sends (and ignores). */
export const WORKFLOW_EVENT_SOURCE = 'QzConversationWorkflow.panel';
