import { describe, expect, it } from 'vitest';
import { isActionable, launcherOf, readBots, readSnapshot, validAction } from './botsModel';
import { summaryOf, commonTextOf, type WorkingLine } from './workingHours';

describe('validAction', () => {
  it.each([
    [{ method: 'POST', url: '/api/ChatBots/bindings' }, true],
    [{ method: 'GET', url: '/api/ChatBots/bindings' }, false],
    [{ method: 'POST', url: 'https://elsewhere.invalid/api/x' }, false],
    [{ method: 'POST', url: '//elsewhere.invalid/api/x' }, false],
    [{ method: 'POST', url: '/api/x\\y' }, false],
    [{ method: 'POST', url: '/api/x#frag' }, false],
    [{ method: 'POST', url: ' /api/x' }, false],
    [{ method: 'POST', url: '/api/x\ny' }, false],
    [{ method: 'POST', url: '/api/../admin' }, false],
    ['POST /api/x', false],
  ])('%j → %s', (action, valid) => expect(validAction(action) !== null).toBe(valid));
});

const bindings = (count: number) =>
  Array.from({ length: count }, () => ({
    renderer: 'channel_bindings.v1',
    launcher: {
      contract: 'bindings',
      capabilities: { can_view: true },
      actions: { bootstrap: { method: 'POST', url: '/api/b' } },
    },
  }));

describe('launcherOf', () => {
  it('exactly one channel-bindings item makes a launcher; two make none', () => {
    const [one, two, off] = readBots([
      { code: 'A', admin_actions: bindings(1) },
      { code: 'B', admin_actions: bindings(2) },
      { code: 'C', is_active: 0, admin_actions: bindings(1) },
    ]);
    expect(isActionable(one)).toBe(true);
    expect(launcherOf(two)).toBeNull();
    expect(isActionable(two)).toBe(false);
    expect(isActionable(off)).toBe(false);
  });

  it('a snapshot of another contract is refused', () => {
    const launcher = launcherOf(readBots([{ code: 'A', admin_actions: bindings(1) }])[0]);
    expect(launcher).not.toBeNull();
    if (!launcher) return;
    expect(() => readSnapshot({ success: true, data: { contract: 'other' } }, launcher, 'A')).toThrow(
      'Контракт настроек каналов не совпадает с launcher',
    );
    const snapshot = readSnapshot(
      {
        success: true,
        data: {
          contract: 'bindings',
          bot: { code: '@a' },
          items: [
            {
              connector: { channel_account_uuid: 'u' },
              state: 'BOUND_TO_OTHER_BOT',
              default_route: { bot_code: '@b' },
            },
          ],
        },
      },
      launcher,
      'A',
    );
    expect(snapshot.botCode).toBe('A');
    expect(snapshot.items[0]).toMatchObject({
      canonicalState: 'bound_to_other_bot',
      state: 'occupied',
      boundBotCode: 'B',
    });
  });
});

describe('working lines', () => {
  const line = (open: boolean, extra: Partial<WorkingLine> = {}): WorkingLine => ({
    bot_code: 'X',
    name: 'X',
    open_now: open,
    open_until_text: '',
    opens_text: '',
    ...extra,
  });
  it.each([
    [[line(true)], 'Работаете на 1 линии'],
    [[line(true), line(true)], 'Работаете на 2 линиях'],
    [[line(false), line(true)], '1 линия вне рабочего времени · 1 открыта'],
    [[line(false), line(false), line(false), line(true), line(true)], '3 линии вне рабочего времени · 2 открыты'],
  ])('summary %#', (lines, summary) => expect(summaryOf(lines)).toBe(summary));
  it('equal lines share one capitalised text', () => {
    expect(commonTextOf([line(false), line(false)])).toBe('Закрыто · откроемся по графику');
    expect(commonTextOf([line(false), line(true)])).toBeNull();
  });
});
