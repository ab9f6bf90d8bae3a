import { deskSetupStatusOf } from '../../api/decoders/desk';
import { setupBodyOf, setupOutcomeOf, setupPlanOf } from './deskSetupPlan';

const status = (setup: Record<string, unknown>) =>
  deskSetupStatusOf({ setup: { me: { id: 7, label: 'Я' }, ...setup } });

describe('the set-up plan', () => {
  it('names another assignee, the access, the schedule, the kinds, the task board and the card', () => {
    const plan = setupPlanOf(
      status({
        defaultAssignee: { id: 8, label: 'Ольга' },
        accessMode: 'own',
        schedule: { mode: 'business' },
        kinds: ['Вопрос', 'Неполадка'],
        taskBoard: true,
        work: { mode: 'custom', projectName: 'Поддержка' },
      }),
    );
    expect(plan).toEqual([
      'Ведущий новых обращений — Ольга',
      'Вести обращения смогут те, кому выдан доступ',
      'Сроки ответа считаем по будням с 9 до 18',
      'Виды обращений: Вопрос, Неполадка',
      'Задачи в задачник — в проект «Поддержка»',
      'Клиент получит в переписке карточку обращения — при создании и при каждой смене статуса',
    ]);
  });

  it('without a task board or kinds, with an unknown schedule: "вы" and the configured schedules', () => {
    expect(setupPlanOf(status({ schedule: { mode: 'weird' }, work: { mode: 'unset' } }))).toEqual([
      'Ведущий новых обращений — вы',
      'Вести обращения смогут все операторы чата',
      'Сроки ответа — по уже настроенным расписаниям',
      'Клиент получит в переписке карточку обращения — при создании и при каждой смене статуса',
    ]);
  });

  it('sends work mode none only when it is unset', () => {
    expect(setupBodyOf(status({ work: { mode: 'unset' } }))).toEqual({
      people: [7],
      default_assignee: 7,
      work: { mode: 'none' },
      enable: 1,
      first_run: 1,
    });
    expect(setupBodyOf(status({ work: { mode: 'rules' } }))).not.toHaveProperty('work');
  });

  it.each([
    [{ enabled: true, steps: [] }, 'Обращения включены'],
    [
      {
        enabled: true,
        steps: [
          { step: 'a', ok: false, error: 'taskboard_missing' },
          { step: 'b', ok: false, error: 'x' },
        ],
      },
      'Обращения включены. Не всё настроилось: Задачник не установлен, Шаг не удался — поправьте на странице «Обращения».',
    ],
    [
      { enabled: false, steps: [{ step: 'first_run', ok: false, error: '' }] },
      'Обращения уже настроены, но выключены. Включить их можно на странице «Обращения».',
    ],
    [{ enabled: false, steps: [] }, 'Не удалось включить обращения'],
  ])('outcome %j', (result, text) => {
    expect(setupOutcomeOf(result).text).toBe(text);
  });
});
