// What the one-click set-up will configure, and the texts of its outcome.
import type { DeskSetupStatus } from '../../api/decoders/desk';
import { deskStepErrorText } from './deskErrors';
import { DESK_TEXTS as T } from './deskTexts';

export function setupAssigneeOf(status: DeskSetupStatus | null) {
  return status?.defaultAssignee ?? status?.me ?? null;
}

export function setupPlanOf(status: DeskSetupStatus): string[] {
  const plan: string[] = [];
  const assignee = setupAssigneeOf(status);
  plan.push(
    assignee && status.me && assignee.id !== status.me.id ? T.planAssigneeOther(assignee.label) : T.planAssigneeMe,
  );
  plan.push(status.accessMode === 'own' ? T.planAccessOwn : T.planAccessAll);
  const schedules: Record<string, string> = { '24x7': T.plan24x7, business: T.planBusiness, custom: T.planCustom };
  plan.push(Object.hasOwn(schedules, status.scheduleMode) ? schedules[status.scheduleMode] : T.planOtherSchedule);
  if (status.kinds.length) plan.push(T.planKinds(status.kinds.join(', ')));
  if (status.taskBoard) {
    if (status.workMode === 'unset' || status.workMode === 'none') plan.push(T.planNoBoard);
    else if (status.workMode === 'rules') plan.push(T.planRules);
    else if (status.workProjectName) plan.push(T.planProject(status.workProjectName));
  }
  plan.push(T.planCard);
  return plan;
}

export function setupBodyOf(status: DeskSetupStatus) {
  const assignee = setupAssigneeOf(status);
  return {
    people: [status.me?.id ?? 0],
    default_assignee: assignee?.id ?? 0,
    ...(status.workMode === 'unset' ? { work: { mode: 'none' } } : {}),
    enable: 1,
    first_run: 1,
  };
}

/** The outcome text of a set-up answer: the success text when enabled, else the failure text. */
export function setupOutcomeOf(result: { enabled: boolean; steps: { step: string; ok: boolean; error: string }[] }) {
  const failed = result.steps.filter((step) => !step.ok);
  if (result.enabled) {
    const texts = failed.map((step) => deskStepErrorText(step.error));
    return { enabled: true, text: texts.length ? T.setupPartial(texts.join(', ')) : T.setupDone };
  }
  if (result.steps.some((step) => step.step === 'first_run')) return { enabled: false, text: T.setupAlready };
  const texts = failed.map((step) => deskStepErrorText(step.error));
  return { enabled: false, text: texts.length ? texts.join('. ') : T.setupFailed };
}
