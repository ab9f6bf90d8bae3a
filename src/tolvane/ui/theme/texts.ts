// Fixed texts of the theme: the picker's user texts and the storage keys of the chosen mode.

export const THEME_STORAGE_KEYS = {
  theme: 'theme',
  themeUserChoice: 'qz.theme.mode.user-choice.v1',
  framedTheme: 'qz.chat.theme.mode.v1',
} as const;

export const THEME_TEXTS = {
  caption: 'Оформление',
  autoHintPrefix: 'Сейчас ',
  autoHintDark: 'тёмная',
  autoHintLight: 'светлая',
  autoHintSuffix: ' — по настройке устройства',
  hint: 'Тема чата и всего интерфейса',
  light: 'Светлая',
  dark: 'Тёмная',
  auto: 'Как в системе',
} as const;
