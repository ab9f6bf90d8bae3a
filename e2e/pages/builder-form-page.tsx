// A deal form with tabs, a framed panel, a repeater and a side column, saved by a footer button; with ?form=kinds
// a visit form with one field of each typed kind.
import { useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import { registerDefaultFieldKinds } from '../../src/tolvane/features/QzBuilder/runtime/defaultKinds';
import { FormRuntime, type FormRuntimeHandle } from '../../src/tolvane/features/QzBuilder/runtime/FormRuntime';
import type { SaveResult } from '../../src/tolvane/features/QzBuilder/runtime/prepareSave';
import { Button } from '../../src/tolvane/ui';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';

const schema = {
  version: 2,
  id: 'deal',
  root: {
    id: 'root',
    type: 'root',
    props: { title: 'Карточка сделки' },
    children: [
      {
        id: 'summary',
        type: 'aside',
        props: { side: 'right', title: 'Сводка', width: 260 },
        children: [
          { id: 'vip', type: 'checkbox', props: { name: 'vip', label: 'Важный клиент' } },
          { id: 'due', type: 'date', props: { name: 'due', label: 'Срок', min: '2025-01-01' } },
        ],
      },
      {
        id: 'tabs',
        type: 'tabs',
        children: [
          {
            id: 'general',
            type: 'tab',
            props: { label: 'Основное' },
            children: [
              { id: 'title', type: 'input', props: { name: 'title', label: 'Название', required: true } },
              {
                id: 'stage',
                type: 'select',
                props: {
                  name: 'stage',
                  label: 'Этап',
                  options: [
                    { id: 'new', label: 'Новая' },
                    { id: 'work', label: 'В работе' },
                  ],
                },
              },
            ],
          },
          {
            id: 'details',
            type: 'tab',
            props: { label: 'Детали', name: 'details' },
            children: [
              {
                id: 'contacts',
                type: 'panel',
                props: { title: 'Контакты', description: 'Как связаться с клиентом', frame: true, display: 'flex' },
                children: [
                  {
                    id: 'phone',
                    type: 'input',
                    props: { name: 'phone', label: 'Телефон', required: true, flex1: true },
                  },
                  {
                    id: 'email',
                    type: 'input',
                    props: { name: 'email', label: 'Эл. почта', inputType: 'email', flex1: true },
                  },
                ],
              },
              { id: 'notes', type: 'textarea', props: { name: 'notes_json', label: 'Данные (JSON)' } },
            ],
          },
          {
            id: 'lines',
            type: 'tab',
            props: { label: 'Позиции' },
            children: [
              {
                id: 'items',
                type: 'repeater',
                props: { name: 'items', title: 'Позиции', sortable: true, display: 'flex' },
                children: [
                  { id: 'sku', type: 'input', props: { name: 'sku', label: 'Артикул', required: true, flex1: true } },
                  {
                    id: 'qty',
                    type: 'input',
                    props: { name: 'qty', label: 'Количество', inputType: 'number', flex1: true },
                  },
                ],
              },
            ],
          },
        ],
      },
    ],
  },
};

// One field of each typed kind, with the real controls.
const kindsSchema = {
  version: 2,
  id: 'visit',
  root: {
    id: 'root',
    type: 'root',
    props: { title: 'Запись на визит' },
    children: [
      { id: 'day', type: 'date', props: { name: 'day', label: 'День визита', min: '2026-01-01' } },
      {
        id: 'channel',
        type: 'qzSelect',
        props: {
          name: 'channel',
          label: 'Канал',
          options: [
            { id: 'chat', label: 'Чат' },
            { id: 'call', label: 'Звонок' },
          ],
        },
      },
      {
        id: 'seats',
        type: 'radio',
        props: {
          name: 'seats',
          label: 'Мест',
          direction: 'horizontal',
          options: [
            { id: 1, label: 'Одно' },
            { id: 2, label: 'Два' },
          ],
        },
      },
      { id: 'tone', type: 'color', props: { name: 'tone', label: 'Цвет метки', recentColors: [] } },
      { id: 'agree', type: 'checkbox', props: { name: 'agree', label: 'Напомнить заранее' } },
    ],
  },
};

const record = {
  title: 'Поставка',
  stage: 'work',
  items: [
    { sku: 'A-1', qty: 2 },
    { sku: '', qty: 1 },
  ],
};

registerDefaultFieldKinds();

function Page({ kinds }: { kinds: boolean }) {
  const form = useRef<FormRuntimeHandle>(null);
  const [result, setResult] = useState<SaveResult | null>(null);
  return (
    <main style={{ padding: 24 }}>
      <FormRuntime
        ref={form}
        schema={kinds ? kindsSchema : schema}
        record={kinds ? undefined : record}
        onSave={setResult}
        renderFooter={({ save }) => (
          <div>
            <Button type="button" onClick={() => void save()}>
              Сохранить
            </Button>
          </div>
        )}
      />
      <pre id="result" hidden>
        {result ? JSON.stringify(result) : ''}
      </pre>
    </main>
  );
}

export function mount(element: HTMLElement | null, { theme, kinds }: { theme: 'light' | 'dark'; kinds: boolean }) {
  if (!element) return;
  createRoot(element).render(
    <ThemeProvider defaultMode={theme}>
      <Page kinds={kinds} />
    </ThemeProvider>,
  );
}
