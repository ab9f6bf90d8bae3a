// The emoji popover's texts.
export const EMOJI_TEXTS = {
  insert: 'Вставить эмодзи',
  loading: 'Загрузка эмодзи',
  picker: 'Эмодзи',
} as const;
