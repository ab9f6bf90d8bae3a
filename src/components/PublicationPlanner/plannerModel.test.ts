import { describe, expect, it } from 'vitest';
import { actionsOf, batchViewOf, listedBatches } from './plannerModel';
import { statusLabelOf } from './plannerTexts';
import { batchConfirmation } from './usePlanner';

const batch = (fields: Record<string, unknown>) => ({ id: 7, type: 'multi', status: 'scheduled', ...fields });

describe('publication planner', () => {
  it('lists several-chat publications and autoposts only, without the hidden ones', () => {
    const items = [
      batch({ id: 1 }),
      batch({ id: 2, type: 'single' }),
      batch({ id: 3, type: 'autopost' }),
      batch({ id: 4 }),
    ];
    expect(listedBatches(items, new Set(['4'])).map((item) => item.id)).toEqual([1, 3]);
  });

  it.each([
    [{ status: 'scheduled' }, ['send', 'cancel']],
    [{ status: 'processing' }, ['cancel']],
    [{ status: 'scheduled', schedule_kind: 'recurring' }, ['send', 'pause', 'cancel']],
    [{ status: 'paused', schedule_kind: 'recurring' }, ['send', 'resume', 'cancel']],
    [{ status: 'partial_failed' }, ['send', 'retry', 'cancel']],
    [{ status: 'scheduled', targets_failed: 2 }, ['send', 'retry', 'cancel']],
    [{ status: 'completed' }, ['send']],
  ])('a publication %j offers %j', (fields, actions) => {
    expect(actionsOf(batchViewOf(batch(fields)))).toEqual(actions);
  });

  it('reads titles, kinds and statuses', () => {
    const view = batchViewOf(batch({ title: '', schedule_kind: 'recurring', targets_total: '3' }));
    expect(view).toMatchObject({ title: 'Публикация #7', named: false, autopost: true, total: 3 });
    expect([statusLabelOf('partial_failed'), statusLabelOf('weird'), statusLabelOf('')]).toEqual([
      'Частично с ошибками',
      'weird',
      '—',
    ]);
  });

  it('asks before cancelling in the danger tone, with the publication, its targets and its failures', () => {
    const options = batchConfirmation('cancel', batchViewOf(batch({ targets_total: 5, targets_failed: 1 })));
    expect(options).toMatchObject({
      title: 'Отменить публикацию?',
      confirmLabel: 'Отменить',
      cancelLabel: 'Назад',
      tone: 'danger',
    });
    expect(options.details).toEqual([
      { label: 'Публикация', value: '#7' },
      { label: 'Целей', value: 5 },
      { label: 'Ошибок', value: 1, tone: 'danger' },
    ]);
  });
});
