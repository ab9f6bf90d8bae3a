// Writes screenshots of the customer card's blocks, light and dark, into e2e/artifacts/: the card column with
// contacts, companies, tags and groups and notes; the phone-line call panel during a call; the company add popover;
// a tag's colour editor; the block order dialog. Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-SHOT-CUSTB';
const LINE = 'shot-line';

function seedState() {
  return {
    modules: [{ name: 'QzClientProfile' }],
    chats: [
      chatRecord(CHAT, 992, {
        role: 'operator',
        users: [
          { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
          {
            person_id: 51,
            user_name: 'Елена Смирнова',
            role: 'customer',
            active: 1,
            person_object_uuid: 'OBJECT:PERSON:p51',
          },
        ],
      }),
    ],
    messages: { [CHAT]: [message(1, 'Добрый день! Хочу уточнить счёт.')] },
    customers: {
      51: {
        user: { id: 51, public_name: 'Елена Смирнова', first_name: 'Елена', last_name: 'Смирнова', is_online: 1 },
        profile: { description: 'Закупщик, отвечает за оптовые заказы.' },
        summary: { first_seen_at_formatted: '12 февраля 2026' },
        channels: [{ channel: 'phone_call', channel_account_uuid: LINE }],
        contacts: [
          { id: 1, kind: 'phone', value: '+7 912 345-67-89', label: 'рабочий', preferred: true, is_active: 1 },
          { id: 2, kind: 'email', value: 'elena@romashka.ru', label: '', preferred: false, is_active: 1 },
          { id: 3, kind: 'telegram', value: '@elena_s', label: 'личный', preferred: false, is_active: 0 },
        ],
        tags: [
          { tag_id: 1, name: 'vip', color: 'gold' },
          { tag_id: 2, name: 'опт', color: 'blue' },
          { tag_id: 3, name: 'без цвета', color: '' },
        ],
        groups: [{ group_id: 7, name: 'Партнёры', color: 'green' }],
        notes: {
          items: [
            {
              id: 1,
              author_name: 'Ольга',
              created_at_formatted: 'вчера, 18:20',
              body: 'Просила выставить счёт\nна юрлицо.',
            },
            { id: 2, author_name: 'Пётр', created_at_formatted: '3 марта', body: 'Звонить после 14:00.' },
          ],
          total: 5,
        },
      },
    },
    personCompanies: {
      51: [
        {
          company_id: 40,
          company_name: 'ООО «Ромашка»',
          company_inn: '7707083893',
          position_name: 'Закупщик',
          is_primary: 1,
        },
        { company_id: 41, company_name: 'АО «Старый партнёр»', company_inn: '', company_is_deleted: 1, is_primary: 0 },
      ],
    },
    companies: [
      { id: 40, name: 'ООО «Ромашка»', inn: '7707083893', city: 'Москва' },
      { id: 42, name: 'ООО «Ромашка-Юг»', inn: '2310031475', city: 'Краснодар' },
    ],
    tagCatalogue: [
      { id: 1, name: 'vip', color: 'gold' },
      { id: 4, name: 'новый', color: 'purple' },
    ],
    vatsUsers: {
      [LINE]: [
        { ext: '101', name: 'Ольга', login: 'olga', position: 'Менеджер' },
        { ext: '102', name: 'Пётр', login: 'petr', selected: true },
      ],
    },
    vatsCallId: 'vc-shot',
  };
}

const settle = (page) => page.waitForTimeout(400);
const frame = (type, call) => ({
  type: 'vats_event',
  message: { channel_account_uuid: LINE, type, call: { callid: 'vc-shot', ...call } },
});

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shotcustb', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1360, height: 1400 } },
    },
    async ({ page, site, control }) => {
      await control.setState(seedState());
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.getByRole('button', { name: 'Открыть правую панель' }).click();
      const card = page.locator('[data-qz-module="QzClientProfile"]');
      await card.getByRole('heading', { name: 'Елена Смирнова' }).waitFor();
      await card.getByText('ООО «Ромашка»').waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-blocks-${theme}.png`) });

      const phone = card.locator('[data-kind="phone"]');
      await phone.getByRole('button', { name: 'Позвонить', exact: true }).click();
      const panel = phone.getByRole('region', { name: 'Звонок через ВАТС' });
      await panel.getByRole('button', { name: 'Пётр' }).waitFor();
      await settle(page);
      await card
        .getByRole('region', { name: 'Контакты' })
        .screenshot({ path: artifactPath(`customer-vats-idle-${theme}.png`) });
      await panel.getByRole('button', { name: 'Позвонить' }).click();
      await panel.getByText('callid: vc-shot').waitFor();
      await control.push(frame('ACCEPTED', {}));
      await control.push(frame('COMPLETED', {}));
      await control.push(frame('HISTORY', { duration: 75, wait: 4, recording_url: '/records/vc-shot.mp3' }));
      await control.push(frame('RATING', { rating: 5 }));
      await panel.getByText('01:15').waitFor();
      await settle(page);
      await card
        .getByRole('region', { name: 'Контакты' })
        .screenshot({ path: artifactPath(`customer-vats-call-${theme}.png`) });

      await card.getByRole('button', { name: 'Добавить компанию' }).click();
      const add = page.getByRole('dialog', { name: 'Компании' });
      await add.getByRole('textbox').fill('7707083893');
      await add.getByText('ООО «Ромашка»').waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-companies-add-${theme}.png`) });
      await page.keyboard.press('Escape');

      await card.locator('[data-pill-kind="tag"]').getByRole('button', { name: 'опт', exact: true }).click();
      await page.getByRole('group', { name: 'Название и цвет' }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-tag-editor-${theme}.png`) });
      await page.keyboard.press('Escape');

      await card.getByRole('button', { name: 'Порядок блоков' }).click();
      await page.getByRole('dialog', { name: 'Порядок блоков' }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-block-order-${theme}.png`) });
    },
  );
}
