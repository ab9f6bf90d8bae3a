// The texts users see in the builder form fields.
export const FIELD_TEXTS = {
  hint: 'Подсказка',
  requiredMark: '*',
  color: {
    placeholder: '#RRGGBB',
    nullLabel: 'Нет цвета',
    recent: 'Недавние цвета',
    recentTitle: 'Недавние',
    pick: (color: string) => `Выбрать цвет ${color}`,
    clearMark: '×',
    clear: 'Очистить',
    ok: 'OK',
    apply: 'Применить',
    alpha: 'A',
    // Our own labels for controls the picker needs to name.
    open: 'Открыть палитру',
    input: 'Цвет',
    square: 'Насыщенность и яркость',
    hue: 'Оттенок',
    alphaTrack: 'Прозрачность',
    hex: 'HEX',
    rgb: 'RGB',
    current: 'Текущий цвет',
    next: 'Новый цвет',
    dialog: 'Выбор цвета',
  },
  sheet: {
    close: 'Close',
  },
  tabs: {
    noTabs: 'No tabs',
    noContent: 'No content',
  },
} as const;
