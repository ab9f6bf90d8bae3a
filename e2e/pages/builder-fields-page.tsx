// Every builder field kind rendered through the kind table, as the form runtime renders them, for screenshots
// (not part of the app). ?theme=dark picks the mode, ?scene=color|sheet opens the colour editor or the side sheet.
import { forwardRef, useImperativeHandle, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles/global.css';
import { createFieldKinds, type FieldNode } from '../../src/tolvane/features/QzBuilder/fields/kinds';
import type { FileUploaderHandle, FileUploaderProps } from '../../src/tolvane/features/QzBuilder/fields/QzFileField';
import {
  Sheet,
  SheetContent,
  SheetDescription,
  SheetHeader,
  SheetTitle,
} from '../../src/tolvane/features/QzBuilder/fields/QzSideSheet';
import { QzFormTabs } from '../../src/tolvane/features/QzBuilder/fields/QzFormTabs';
import { Button } from '../../src/tolvane/ui';
import { ThemeProvider } from '../../src/tolvane/ui/theme/ThemeProvider';
import './builder-fields-page.css';

const params = new URLSearchParams(location.search);
const mode = params.get('theme') === 'dark' ? 'dark' : 'light';
const scene = params.get('scene') ?? 'all';

// A stand-in for the file drafts module's uploader: the field hands it the group, the scope and the settings.
const StandInUploader = forwardRef<FileUploaderHandle, FileUploaderProps>(function StandInUploader(props, ref) {
  useImperativeHandle(ref, () => ({
    getState: () => ({ dirty: false }),
    commit: async () => ({}),
    discard: async () => {},
  }));
  return (
    <div className="page__uploader">
      <strong>{props.title}</strong>
      <span>{props.description}</span>
      <code>
        group {props.sourceGid} · {props.draftScopeKey}
      </code>
    </div>
  );
});

const kinds = createFieldKinds({
  Uploader: StandInUploader,
  pathKey: (path) => `p_${path.join('_')}`,
  useDraftRegistry: () => null,
});

const NODES: FieldNode[] = [
  {
    id: 'n1',
    type: 'input',
    props: {
      name: 'title',
      label: 'Название',
      placeholder: 'Введите название',
      hint: 'Как клиент увидит заказ',
      required: true,
    },
  },
  {
    id: 'n2',
    type: 'date',
    props: {
      name: 'day',
      label: 'Дата доставки',
      description: 'Не раньше завтрашнего дня',
      min: '2026-01-01',
      hint: 'Выберите день',
    },
  },
  { id: 'n3', type: 'datetime', props: { name: 'at', label: 'Время звонка', withSeconds: 'yes' } },
  {
    id: 'n4',
    type: 'qzTextarea',
    props: {
      name: 'comment',
      label: 'Комментарий',
      rows: 3,
      placeholder: 'Что важно знать',
      hint: 'До 500 символов',
      maxLength: 500,
    },
  },
  {
    id: 'n5',
    type: 'select',
    props: {
      name: 'city',
      label: 'Город',
      options: [
        { id: 'msk', label: 'Москва' },
        { id: 'spb', label: 'Санкт-Петербург' },
      ],
    },
  },
  {
    id: 'n6',
    type: 'qzSelect',
    props: { name: 'tags', label: 'Метки', multiple: true, options: '["vip","опт","новый"]' },
  },
  {
    id: 'n7',
    type: 'radio',
    props: {
      name: 'pay',
      label: 'Оплата',
      required: true,
      hint: 'Способ оплаты',
      options: [
        { id: 1, label: 'Картой' },
        { id: 2, label: 'Наличными' },
        { id: 3, label: 'Счёт', disabled: true },
      ],
    },
  },
  {
    id: 'n8',
    type: 'qzRadio',
    props: {
      name: 'size',
      label: 'Размер',
      direction: 'horizontal',
      items: [
        { value: 's', text: 'S' },
        { value: 'm', text: 'M' },
        { value: 'l', text: 'L' },
      ],
    },
  },
  { id: 'n9', type: 'checkbox', props: { name: 'gift', label: 'Подарочная упаковка', price: 150 } },
  {
    id: 'n10',
    type: 'color',
    props: { name: 'tone', label: 'Цвет метки', recentColors: ['#0097a7', '#e53935', 'rgba(67,160,71,0.5)'] },
  },
  { id: 'n11', type: 'qzColor', props: { name: 'empty', label: 'Без цвета' } },
  { id: 'n12', type: 'files', props: { name: 'docs', label: 'Документы', description: 'PDF или фото' } },
  {
    id: 'n13',
    type: 'date',
    props: { name: 'locked', label: 'Недоступная дата', disabled: true, hint: 'Поле закрыто' },
  },
];

const START: Record<string, unknown> = {
  title: 'Заказ №1042',
  day: '2026-03-14',
  at: '2026-03-14T10:30:15',
  comment: 'Позвонить за час до доставки',
  city: 'spb',
  tags: ['vip'],
  pay: 2,
  size: 'm',
  gift: true,
  tone: '#0097a7',
  empty: null,
  docs: '12',
  locked: '2026-02-01',
};

function Form() {
  const [values, setValues] = useState(START);
  return (
    <div className="page__grid">
      {NODES.map((node) => {
        const kind = kinds.get(node.type);
        if (!kind) return null;
        const name = String(node.props?.name);
        const setValue = (next: unknown) =>
          setValues((before) => ({
            ...before,
            [name]:
              next && typeof next === 'object' && 'target' in (next as object)
                ? (next as { target: { value: unknown } }).target.value
                : next,
          }));
        const bound = kind.bind
          ? kind.bind(values[name], setValue, values, () => undefined, node, {}, [name], 'form1')
          : { value: values[name] ?? '', onChange: setValue };
        const { Component } = kind;
        return (
          <div key={node.id} className="page__cell" data-kind={node.type}>
            <span className="page__kind">{node.type}</span>
            <Component {...(kind.mapProps?.(node, {}) ?? {})} {...bound} />
          </div>
        );
      })}
    </div>
  );
}

function Page() {
  const [sheet, setSheet] = useState(scene === 'sheet');
  return (
    <main className="page">
      <h1 className="page__title">Поля форм</h1>
      <Form />
      <div className="page__tabs">
        <QzFormTabs
          tabs={[
            { id: 'main', label: 'Основное', content: 'Страница «Основное»' },
            { id: 'ship', label: 'Доставка и оплата', content: 'Страница «Доставка и оплата»' },
            { id: 'long', label: 'Очень длинное название вкладки, которое обрезается по ширине', content: '—' },
          ]}
          initialId="ship"
        />
        <QzFormTabs
          tabs={[
            { id: 'a', label: 'Клиент', content: 'Вертикальная полоса слева' },
            { id: 'b', label: 'Компания', content: '—' },
          ]}
          placement="left-center"
          direction="vertical"
        />
      </div>
      <Button variant="outline" onClick={() => setSheet(true)}>
        Открыть панель
      </Button>
      <Sheet open={sheet} onOpenChange={setSheet}>
        <SheetContent>
          <SheetHeader>
            <SheetTitle>Предпросмотр</SheetTitle>
            <SheetDescription>Так запись увидят коллеги</SheetDescription>
          </SheetHeader>
          <p>Содержимое панели.</p>
        </SheetContent>
      </Sheet>
    </main>
  );
}

createRoot(document.getElementById('root') as HTMLElement).render(
  <ThemeProvider defaultMode={mode}>
    <Page />
  </ThemeProvider>,
);
