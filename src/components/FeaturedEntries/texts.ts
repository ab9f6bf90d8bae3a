// The featured entries' texts.
export const FEATURED_TEXTS = {
  loading: 'Загрузка…',
  untitled: 'Чат',
  label: 'Избранные чаты',
} as const;
