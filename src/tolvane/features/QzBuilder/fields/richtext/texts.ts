// The rich-text field's Russian texts, and the ones handed to the editor.
export const RICH_TEXTS = {
  placeholder: 'Начните писать отсюда',
  loading: 'Загрузка редактора…',
  preview: 'Предпросмотр',
  refresh: 'Обновить',
  noContent: 'Нет содержимого',
  imageStub: '(изображение)',
  importHtml: 'Импорт HTML',
  importTitle: 'Импорт из HTML',
  importNote:
    'Вставьте HTML. Картинки могут быть загружены в "Файлы и изображения", если задан htmlImportUploadEndpoint.',
  importPlaceholder: '<h2>Заголовок</h2><p>Текст…</p>',
  apply: 'Применить',
  close: 'Закрыть',
  emptyHtml: 'Пустой HTML',
  importFailed: 'Ошибка импорта',
  working: 'Выполняется…',
  filesTool: 'Файлы и изображения',
  filesAdd: 'Добавить',
  initError: 'EditorJS init error',
  noEditorGlobal: 'EditorJS global is not available',
  noHolder: 'Editor holder not mounted',
  noConverter: 'htmlToEditorJSBlocks is not available',
  badConverterResult: 'HTML converter returned invalid result',
} as const;

/** The editor's interface texts in Russian. */
export const EDITOR_I18N = {
  messages: {
    ui: {
      blockTunes: { toggler: { 'Click to tune': 'Нажмите, чтобы настроить', 'or drag to move': 'или перетащите' } },
      inlineToolbar: { converter: { 'Convert to': 'Конвертировать в' } },
      toolbar: { toolbox: { Add: 'Добавить' } },
      popover: { Filter: 'Поиск', 'Nothing found': 'Ничего не найдено' },
    },
    toolNames: {
      Text: 'Параграф',
      Heading: 'Заголовок',
      List: 'Список',
      Warning: 'Примечание',
      Checklist: 'Чеклист',
      Quote: 'Цитата',
      Code: 'Код',
      Delimiter: 'Разделитель',
      'Raw HTML': 'HTML-фрагмент',
      Table: 'Таблица',
      Link: 'Ссылка',
      Marker: 'Маркер',
      Bold: 'Полужирный',
      Italic: 'Курсив',
      InlineCode: 'Моноширинный',
    },
    tools: {
      warning: { Title: 'Название', Message: 'Сообщение' },
      linkTool: { 'Add a link': 'Вставьте ссылку' },
      stub: { 'The block can not be displayed correctly.': 'Блок не может быть отображен' },
    },
    blockTunes: {
      delete: { Delete: 'Удалить' },
      moveUp: { 'Move up': 'Переместить вверх' },
      moveDown: { 'Move down': 'Переместить вниз' },
    },
  },
};
