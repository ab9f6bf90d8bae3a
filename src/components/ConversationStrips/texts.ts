// The Russian texts of the chat window's status strips.

export const STRIP_TEXTS = {
  health: {
    down: 'Канал недоступен',
    degraded: 'Канал работает с перебоями',
    downTail: ' — сообщения могут не доходить',
    justNow: 'только что',
    minutes: ' мин',
    hours: ' ч',
    days: ' дн',
  },
  handling: {
    more: 'Другие действия с диалогом',
    running: '…',
    failed: 'Не удалось выполнить действие',
  },
  recording: {
    title: 'Запись разговора',
  },
} as const;

export const HANDLING_SOURCE = 'QzConversationWorkflow.bar';
