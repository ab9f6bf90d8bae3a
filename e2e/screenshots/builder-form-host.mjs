// Writes screenshots of a builder record form: loaded by module with its data list and the dark toolbar, and
// opened from a table row in a dialog (the toolbar also collapsed), light and dark, into e2e/artifacts/. Pictures to look at, not a test.
import { artifactPath } from '../lib/harness.mjs';
import { DEALS, DEAL_FORM, buildFormHostPage, withFormHostPage } from '../lib/builder-form-host-page.mjs';

const withToolbar = structuredClone(DEAL_FORM);
withToolbar.data.api.ui = { bottom_toolbar: true };
const state = {
  builderForms: { deal: DEAL_FORM, deal_toolbar: withToolbar },
  builderRecords: { deals: structuredClone(DEALS) },
  builderTables: { deals: { rows: DEALS.map(({ id, name, amount }) => ({ id, name, amount })) } },
};
const TABLE = {
  id: 'deals',
  ui: {
    columns: [
      { field: 'name', header: 'Сделка' },
      { field: 'amount', header: 'Сумма' },
    ],
    rowActions: [
      {
        id: 'open',
        type: 'form',
        label: 'Открыть',
        form: { module: 'deal' },
        params: { id: { field: 'id' } },
        openIn: 'dialog',
      },
    ],
  },
};

const page = await buildFormHostPage();
try {
  for (const theme of ['light', 'dark']) {
    await withFormHostPage(page, { state, theme }, async ({ tab, showForm }) => {
      await showForm({ module: 'deal_toolbar', openParams: { id: 1 } });
      await tab.getByText('Анна').waitFor();
      await tab.getByRole('toolbar').hover();
      await tab.waitForTimeout(300);
      await tab.screenshot({ path: artifactPath(`builder-form-host-${theme}.png`) });
      await tab.getByRole('button', { name: 'Свернуть панель инструментов' }).click();
      await tab.getByRole('button', { name: 'Развернуть панель инструментов' }).waitFor();
      await tab.screenshot({ path: artifactPath(`builder-form-host-collapsed-${theme}.png`) });
    });
    await withFormHostPage(page, { state, theme }, async ({ tab, showTable }) => {
      await showTable({ tableRef: { module: 'deals' }, tableSpec: TABLE });
      await tab.getByText('Монтаж стеллажей').waitFor();
      await tab.locator('tbody tr').first().getByRole('button', { name: 'Открыть' }).click();
      await tab.getByRole('dialog').getByText('Анна').waitFor();
      await tab.waitForTimeout(400);
      await tab.screenshot({ path: artifactPath(`builder-form-host-dialog-${theme}.png`) });
    });
  }
} finally {
  page.remove();
}
