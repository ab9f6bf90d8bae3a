import { workflowFailureOf, workflowRecordOf } from '../../api/decoders/conversationWorkflow';
import {
  chooseOutcome,
  chooseState,
  deriveWorkflow,
  formFromRecord,
  isoToLocalInput,
  localInputToIso,
  offeredStates,
  togglePlan,
  workflowProblem,
  workflowSaveBody,
} from './workflowModel';

const base = {
  configured: true,
  workflow: { state: 'open', assigneeUserId: 7, note: 'n', revision: 3, anchorCustomerMessageId: 40 },
  nextAction: null,
  assignees: [
    { id: 7, label: 'Анна' },
    { id: 8, label: 'Борис' },
  ],
  outcome: null,
  outcomes: [
    { code: 'resolved', label: 'Вопрос решён', suppressesFollowUp: true },
    { code: 'promise', label: 'Обещали перезвонить', requiresNextAction: true, suggestedActionType: 'callback' },
    { code: 'plain', label: 'Прочее' },
  ],
  states: [
    { code: 'open', label: 'В работе' },
    { code: 'waiting_internal', label: 'Ждём своих' },
    { code: 'resolved', label: 'Решён' },
  ],
  conversation: { latestCustomerMessageId: 45 },
};

const recordWith = (extra: Record<string, unknown> = {}) => workflowRecordOf({ ...base, ...extra });
const plannedStep = (extra: Record<string, unknown> = {}) => ({
  nextAction: {
    status: 'planned',
    actionType: 'message',
    title: 'Отправить КП',
    dueAt: '2026-03-01T09:30:00Z',
    ...extra,
  },
});

function bodyFor(record: ReturnType<typeof recordWith>, change = (f: ReturnType<typeof formFromRecord>) => f) {
  const form = change(formFromRecord(record));
  const derived = deriveWorkflow(form, record);
  return { problem: workflowProblem(form, derived), body: workflowSaveBody('S-1', form, record, derived), derived };
}

describe('the workflow form', () => {
  it('resolving without an outcome fails locally with its text', () => {
    const { problem } = bodyFor(recordWith(), (form) => chooseState(form, 'resolved', recordWith()));
    expect(problem).toBe('Укажите результат обращения');
  });

  it('"waiting_internal" turns the step on with type internal and the default title; the reason replaces the switch', () => {
    const record = recordWith();
    const form = chooseState(formFromRecord(record), 'waiting_internal', record);
    expect(form).toMatchObject({ planStep: true, actionType: 'internal', title: 'Уточнить вопрос внутри команды' });
    const derived = deriveWorkflow(form, record);
    expect(derived.reason).toBe('Ждём своих — значит, кто-то что-то должен сделать.');
    expect(derived.stepFormShown).toBe(true);
    expect(workflowProblem(form, derived)).toBe('Укажите срок следующего шага');
  });

  it('an outcome that suppresses follow-up hides the step; one that requires it pre-selects its type', () => {
    const record = recordWith();
    const resolved = chooseState(togglePlan(formFromRecord(record), true), 'resolved', record);
    const quiet = chooseOutcome(resolved, 'resolved', record);
    expect(deriveWorkflow(quiet, record)).toMatchObject({ suppressed: true, stepFormShown: false });
    const promise = chooseOutcome(resolved, 'promise', record);
    expect(promise.actionType).toBe('callback');
    expect(deriveWorkflow(promise, record)).toMatchObject({ reason: 'Выбранный результат — это обещание клиенту.' });
  });

  it.each([
    ['a planned step, policy complete', plannedStep(), 'complete', 'complete'],
    ['a planned step, policy cancel', plannedStep(), 'cancel', 'cancel'],
    ['a step in the task board', plannedStep({ taskId: 91 }), 'complete', 'keep'],
  ] as const)('resolving with %s sends resolution_action_policy %s', (_name, extra, policy, sent) => {
    const record = recordWith(extra);
    const { body, problem } = bodyFor(record, (form) => ({
      ...chooseOutcome(chooseState(togglePlan(form, false), 'resolved', record), 'plain', record),
      policy,
    }));
    expect(problem).toBeNull();
    expect(body.resolution_action_policy).toBe(sent);
    expect(body).toMatchObject({ state: 'resolved', outcome_code: 'plain', clear_next_action: false });
    expect(body.next_action).toBeUndefined();
  });

  it('a step in the task board shows only its number and is never cleared', () => {
    const record = recordWith(plannedStep({ taskId: 91 }));
    const { derived, body } = bodyFor(record);
    expect(derived).toMatchObject({ stepInBoard: true, boardTaskId: '91', stepFormShown: false, askRemaining: false });
    expect(body.clear_next_action).toBe(false);
  });

  it('an open step switched off on an unresolved conversation is cleared; the keys carry revision and message', () => {
    const record = recordWith(plannedStep());
    expect(formFromRecord(record).planStep).toBe(true);
    const { body } = bodyFor(record, (form) => togglePlan({ ...form, note: '  важно  ' }, false));
    expect(body).toEqual({
      session_id: 'S-1',
      state: 'open',
      assignee_user_id: 7,
      note: 'важно',
      expected_revision: 3,
      expected_customer_message_id: 45,
      clear_next_action: true,
    });
  });

  it('a shown step sends next_action with the due time as ISO; without the latest message the anchor is sent', () => {
    const record = recordWith({ ...plannedStep(), conversation: {} });
    const { body } = bodyFor(record);
    expect(body.expected_customer_message_id).toBe(40);
    expect(body.next_action).toEqual({
      action_type: 'message',
      title: 'Отправить КП',
      details: '',
      due_at: localInputToIso(isoToLocalInput('2026-03-01T09:30:00Z')),
      assignee_user_id: 7,
    });
    expect(localInputToIso('2026-02-30T10:00')).toBeNull();
  });

  it('a saved resolved conversation offers only "resolved" and "open"', () => {
    const record = recordWith({ workflow: { ...base.workflow, state: 'resolved' } });
    expect(offeredStates(record).map((state) => state.code)).toEqual(['open', 'resolved']);
  });

  it.each([
    ['a 409', { response: { status: 409, data: { err: 'Изменено' } } }, true, 'Изменено'],
    [
      'the revision code',
      { err_code: '**workflow_revision_conflict', message: 'Запись устарела' },
      true,
      'Запись устарела',
    ],
    [
      'the stale message code in the body',
      { response: { status: 200, data: { err_code: 'workflow_stale_message' } } },
      true,
      'Не удалось выполнить запрос',
    ],
    ['another failure with English words', { message: 'Network Error' }, false, 'Не удалось выполнить запрос'],
  ])('failure reading: %s', (_name, error, conflict, message) => {
    expect(workflowFailureOf(error)).toMatchObject({ conflict, message });
  });
});
