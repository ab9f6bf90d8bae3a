// The start paint's user texts (the chat list shows the same notice while its stored rows are updated).
export const START_PAINT_TEXTS = {
  updating: 'Обновляем список…',
} as const;
