/* global window */
// The builder form host test page: built once per file, served beside a fresh fake backend per world.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from './browser.mjs';
import { buildTestPage } from './build-page.mjs';
import { startStaticServer } from './static-server.mjs';

export const FORM_SESSION = 'PAIRsession000000000001';

// A deal record form over the fake record endpoints, and its records.
export const BASE = '/api/QzBuilderFormDemo/deals';
export const DEAL_FORM = {
  version: 2,
  id: 'deal',
  root: {
    id: 'root',
    type: 'root',
    props: { title: 'Сделка' },
    children: [
      { id: 'name', type: 'input', props: { name: 'name', label: 'Название', required: true } },
      { id: 'amount', type: 'input', props: { name: 'amount', label: 'Сумма' } },
      { id: 'notes', type: 'textarea', props: { name: 'notes', label: 'Заметки' } },
      {
        id: 'contacts',
        type: 'dataList',
        props: { name: 'contacts', title: 'Контакты', primaryField: 'name', secondaryFields: ['role', 'phone'] },
      },
    ],
  },
  data: {
    mode: 'api',
    api: {
      fetch_url: `${BASE}/fetch?table=deals`,
      create_url: `${BASE}/create`,
      save_url: `${BASE}/save`,
      delete_url: `${BASE}/delete`,
      key_paths: ['id'],
      copy: { enabled: true, title: 'Копировать' },
      labels: { create: 'Создать', save: 'Сохранить', delete: 'Удалить', loading: 'Загрузка записи' },
    },
  },
};
export const DEALS = [
  {
    id: 1,
    client_id: 7,
    name: 'Поставка бумаги',
    amount: '1200',
    contacts: [{ id: 5, name: 'Анна', role: 'закупки' }],
  },
  { id: 2, client_id: 7, name: 'Монтаж стеллажей', amount: '5400', contacts: [] },
];
export function buildFormHostPage() {
  const html = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'builder-form-host.html');
  return buildTestPage(html, { logLevel: 'error' });
}

/** Runs the body with an empty page; `showForm(props)` mounts a form, `showTable(props)` a table screen. */
export async function withFormHostPage(
  page,
  { state = {}, theme = 'light', viewport = { width: 1100, height: 800 } },
  body,
) {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport });
  const errors = [];
  try {
    await control.setState(state);
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    const query = new URLSearchParams({ backend: backend.origin, session: FORM_SESSION, theme });
    await tab.goto(`${new URL(page.path, site.url)}?${query}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    const showForm = (props) => tab.evaluate((p) => window.showForm(p), props);
    const showTable = (props) => tab.evaluate((p) => window.showTable(p), props);
    await body({ tab, control, showForm, showTable, origin: backend.origin });
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  } finally {
    await browser.close();
    await site.close();
    await backend.close();
  }
}
