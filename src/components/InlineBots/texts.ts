// The inline panels' texts.
export const INLINE_TEXTS = {
  botsLabel: 'Inline-боты',
  botsFailed: 'Не удалось получить список ботов',
  botsEmpty: 'Ботов не найдено',
  resultsLabel: 'Inline-результаты',
  loading: 'Загрузка…',
  resultsFailed: 'Ошибка inline-запроса',
  resultsEmpty: 'Нет результатов',
  more: 'Показать ещё',
  moreDescription: 'Загрузить следующую страницу результатов',
  noChat: 'Сначала выберите чат',
  noResultId: 'У inline-результата нет id',
  chooseFailed: 'Не удалось выбрать inline-результат',
  close: 'Закрыть',
  searching: 'Ищем ботов…',
} as const;
