import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createRef } from 'react';
import { describe, expect, it } from 'vitest';
import { FORM_TEXTS } from '../form/texts';
import { FormRuntime, type FormRuntimeHandle } from './FormRuntime';
import type { SaveResult } from './prepareSave';

const tabbedForm = {
  version: 2,
  id: 'lead',
  root: {
    id: 'root',
    type: 'root',
    children: [
      {
        id: 'tabs',
        type: 'tabs',
        children: [
          {
            id: 'general',
            type: 'tab',
            props: { label: 'Основное', name: 'general' },
            children: [{ id: 'title', type: 'input', props: { name: 'title', label: 'Название' } }],
          },
          {
            id: 'details',
            type: 'tab',
            props: { label: 'Детали' },
            children: [
              {
                id: 'contacts',
                type: 'panel',
                props: { title: 'Контакты', frame: true },
                children: [
                  { id: 'phone', type: 'input', props: { name: 'phone', label: 'Телефон', required: true } },
                  { id: 'extra', type: 'textarea', props: { name: 'extra', label: 'Данные', format: 'json' } },
                ],
              },
            ],
          },
        ],
      },
    ],
  },
};

function renderForm(schema: object, record?: object) {
  const ref = createRef<FormRuntimeHandle>();
  const saves: SaveResult[] = [];
  render(<FormRuntime ref={ref} schema={schema} record={record} onSave={(result) => saves.push(result)} />);
  return { ref, saves, save: () => act(() => ref.current!.prepareSave()) };
}

describe('FormRuntime', () => {
  it('counts an empty required field, opens its tab, focuses it, and clears the mark once filled', async () => {
    const { save, saves } = renderForm(tabbedForm, { general: { title: 'Сделка' } });
    expect(screen.getByRole('tab', { name: 'Основное' })?.getAttribute('aria-selected')).toBe('true');
    const result = await save();
    expect(result).toEqual({
      ok: false,
      errors: [{ path: ['phone'], message: FORM_TEXTS.required, nodeId: 'phone', kind: 'input' }],
    });
    expect(saves).toEqual([result]);

    const bar = await screen.findByRole('alert');
    expect(bar.textContent).toContain(`${FORM_TEXTS.missingBar}1`);
    expect(within(bar).getByText('1').tagName).toBe('B');
    expect(screen.getByRole('tab', { name: /Детали/ })?.getAttribute('aria-selected')).toBe('true');
    const phone = screen.getByLabelText('Телефон');
    await waitFor(() => expect(document.activeElement).toBe(phone));
    expect(phone.closest('[data-qz-node-id]')?.getAttribute('data-qz-invalid')).toBe('1');
    expect(phone?.getAttribute('aria-invalid')).toBe('true');
    expect(document.querySelector('.qz-rt-panel--missing .qz-rt-count')?.textContent).toBe('1');
    expect(
      screen
        .getByRole('tab', { name: /Детали/ })
        .querySelector('.qz-rt-tab__mark')
        ?.getAttribute('title'),
    ).toBe(FORM_TEXTS.missingCount(1));

    await userEvent.type(phone, '5');
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(phone.closest('[data-qz-node-id]')?.hasAttribute('data-qz-invalid')).toBe(false);
    expect(await save()).toEqual({ ok: true, payload: { general: { title: 'Сделка' }, phone: '5', extra: null } });
  });

  it('marks invalid JSON without counting it as missing', async () => {
    const { save } = renderForm(tabbedForm, { general: { title: '' }, phone: '1', extra: '{broken' });
    await save();
    await userEvent.click(screen.getByRole('tab', { name: 'Детали' }));
    const wrapper = document.querySelector('[data-qz-node-id="extra"]')!;
    expect(wrapper?.getAttribute('data-qz-error-message')).toBe(FORM_TEXTS.invalidJson);
    expect(screen.getByRole('button', { name: FORM_TEXTS.invalidJson })).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

const repeaterForm = {
  version: 2,
  id: 'order',
  root: {
    id: 'root',
    type: 'root',
    children: [
      {
        id: 'items',
        type: 'repeater',
        props: { name: 'items', title: 'Позиции', sortable: true },
        children: [
          {
            id: 'rowTabs',
            type: 'tabs',
            children: [
              {
                id: 'main',
                type: 'tab',
                props: { label: 'Товар' },
                children: [{ id: 'sku', type: 'input', props: { name: 'sku', label: 'Артикул', required: true } }],
              },
              {
                id: 'more',
                type: 'tab',
                props: { label: 'Ещё' },
                children: [{ id: 'note', type: 'input', props: { name: 'note', label: 'Заметка' } }],
              },
            ],
          },
        ],
      },
      { id: 'other', type: 'repeater', props: { name: 'other', sortable: true }, children: [] },
    ],
  },
};

describe('repeaters', () => {
  it('adds rows at the top and bottom, keeps a tab choice per row and tracks required fields per row', async () => {
    const { ref, save } = renderForm(repeaterForm, { items: [{ sku: 'a' }] });
    const [addTop] = screen.getAllByRole('button', { name: FORM_TEXTS.add });
    await userEvent.click(addTop);
    expect(ref.current!.getValues().items).toEqual([{}, { sku: 'a', note: '' }]);
    expect(screen.getAllByLabelText('Артикул').map((input) => (input as HTMLInputElement).value)).toEqual(['', 'a']);

    await userEvent.click(screen.getAllByRole('tab', { name: 'Ещё' })[1]);
    expect(screen.getAllByRole('tab', { name: 'Ещё' }).map((tab) => tab.getAttribute('aria-selected'))).toEqual([
      'false',
      'true',
    ]);

    const result = await save();
    expect(result.ok).toBe(false);
    expect((await screen.findByRole('alert')).textContent).toContain(`${FORM_TEXTS.missingBar}1`);

    await userEvent.click(screen.getAllByRole('button', { name: FORM_TEXTS.removeRow })[0]);
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(await save()).toEqual({ ok: true, payload: { items: [{ sku: 'a', note: '' }], other: [] } });
  });

  it('gives rows set from outside fresh keys and ignores drops from another repeater', () => {
    const { ref } = renderForm(repeaterForm);
    expect(screen.getAllByText(FORM_TEXTS.noRows)).toHaveLength(2);
    act(() => ref.current!.setValues({ items: [{ sku: 'x' }, { sku: 'y' }, { sku: 'z' }], other: [] }));
    expect(screen.getAllByText(/^Строка \d$/).map((row) => row.textContent)).toEqual([
      'Строка 1',
      'Строка 2',
      'Строка 3',
    ]);

    const rows = document.querySelectorAll('[data-qz-row-index]');
    const foreign = `application/x-qzforms-repeater:qzfx:other`;
    const dataTransfer = { types: [foreign], getData: () => JSON.stringify({ instanceKey: 'x', index: 0 }) };
    fireEvent.drop(rows[2], { dataTransfer });
    const own = screen.getAllByTitle(FORM_TEXTS.dragRow)[0];
    const store = new Map<string, string>();
    const transfer = {
      get types() {
        return [...store.keys()];
      },
      setData: (type: string, value: string) => store.set(type.toLowerCase(), value),
      getData: (type: string) => store.get(type.toLowerCase()) ?? '',
      effectAllowed: 'all',
    };
    fireEvent.dragStart(own, { dataTransfer: transfer });
    fireEvent.drop(rows[2], { dataTransfer: transfer });
    expect(ref.current!.getValues().items).toEqual([{ sku: 'y' }, { sku: 'z' }, { sku: 'x' }]);
  });
});

describe('views and boxes', () => {
  it('shows pages where a tabsPanel stands, marks broken nodes and leaves out disabled side columns', async () => {
    const schema = {
      version: 2,
      id: 'views',
      root: {
        id: 'root',
        type: 'root',
        props: { asideLeftEnabled: false },
        children: [
          {
            id: 'left',
            type: 'aside',
            props: { side: 'left' },
            children: [{ id: 'hidden', type: 'input', props: { name: 'hidden', label: 'Скрытое' } }],
          },
          {
            id: 'tabs',
            type: 'tabs',
            props: { activeTabId: 'b' },
            children: [
              {
                id: 'a',
                type: 'tab',
                props: { label: ' ' },
                children: [{ id: 'fa', type: 'input', props: { name: 'fa', label: 'Поле А' } }],
              },
              {
                id: 'b',
                type: 'tab',
                props: { label: 'Б' },
                children: [{ id: 'fb', type: 'input', props: { name: 'fb', label: 'Поле Б' } }],
              },
            ],
          },
          { id: 'panel', type: 'tabsPanel', props: { tabsId: 'tabs' } },
          { id: 'lost', type: 'tabsTriggers', props: { tabsId: 'nope' } },
          { id: 'bare', type: 'tabsPanel' },
          { id: 'odd', type: 'gauge' },
          { id: 'nameless', type: 'qzColor', props: { label: 'Цвет' } },
          { id: 'list', type: 'dynamicForm' },
        ],
      },
    };
    const { container } = render(<FormRuntime schema={schema} />);
    expect(screen.queryByLabelText('Скрытое')).toBeNull();
    const page = container.querySelector('[role="tabpanel"]')!;
    expect(page.closest('.qz-rt-tabset')).toBeNull();
    expect(within(page as HTMLElement).getByLabelText('Поле Б')).toBeTruthy();
    await userEvent.click(screen.getByRole('tab', { name: FORM_TEXTS.tabFallback }));
    expect(screen.getByLabelText('Поле А')).toBeTruthy();
    const notes = screen.getAllByRole('note').map((note) => note.textContent);
    expect(notes).toEqual([
      FORM_TEXTS.tabsNotFound('TabsTriggers', 'nope'),
      FORM_TEXTS.noTabsId('TabsPanel', 'bare'),
      `${FORM_TEXTS.unknownNode}gauge (id: odd)`,
      FORM_TEXTS.unnamedField('qzColor', 'nameless'),
      FORM_TEXTS.unnamedRepeater('list'),
    ]);
  });
});
