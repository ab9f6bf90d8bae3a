// The "Диалог" side panel: the conversation's workflow state, who leads it, a note, the outcome and the next
// step, saved with the record's revision.
import { RefreshCw } from 'lucide-react';
import type { ReactNode } from 'react';
import { QzDateTimePicker } from '../../tolvane/features/QzBuilder/fields/QzDateTimePicker';
import { QzTextarea } from '../../tolvane/features/QzBuilder/fields/QzTextarea';
import { Button, Checkbox, QzInput, QzSelect } from '../../tolvane/ui';
import type { ModulePanelProps } from '../contract/types';
import { ACTION_TYPES, RESOLUTION_POLICIES, WORKFLOW_TEXTS as T } from './texts';
import { useConversationWorkflow } from './useConversationWorkflow';
import {
  chooseLead,
  chooseOutcome,
  chooseState,
  deriveWorkflow,
  offeredStates,
  togglePlan,
  type ResolutionPolicy,
} from './workflowModel';
import './qzConversationWorkflow.css';

const MODULE_NAME = 'QzConversationWorkflow';

function Shell({ children }: { children: ReactNode }) {
  return (
    <div className="qz-workflow" data-qz-module={MODULE_NAME}>
      {children}
    </div>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="qz-workflow__section" aria-label={title}>
      <h3 className="qz-workflow__section-title">{title}</h3>
      {children}
    </section>
  );
}

const idText = (value: unknown) => (typeof value === 'string' || typeof value === 'number' ? String(value) : '');
const idNumber = (value: unknown) => Number(idText(value)) || 0;

export function QzConversationWorkflowPanel({ env }: ModulePanelProps) {
  const flow = useConversationWorkflow(env);
  const { record, form, setForm, saving, loading } = flow;

  if (!env.sessionId) return <Shell>{<p className="qz-workflow__note">{T.noSession}</p>}</Shell>;
  if (loading && !record) return <Shell>{<p className="qz-workflow__note">{T.loading}</p>}</Shell>;
  if (!record && flow.errorCode === 'conversation_not_supported') {
    return <Shell>{<p className="qz-workflow__note">{T.notSupported}</p>}</Shell>;
  }
  if (!record) {
    return (
      <Shell>
        <div className="qz-workflow__state" role="alert">
          <p className="qz-workflow__note">{flow.error || T.unavailable}</p>
          <Button variant="outline" size="sm" onClick={() => void flow.load()}>
            {T.retry}
          </Button>
        </div>
      </Shell>
    );
  }
  if (!record.configured || !record.workflow)
    return <Shell>{<p className="qz-workflow__note">{T.notConfigured}</p>}</Shell>;

  const derived = deriveWorkflow(form, record);
  const assignees = record.assignees.map((item) => ({ id: item.id, label: item.label }));
  const busy = saving || loading;

  return (
    <Shell>
      <form
        className="qz-workflow__form"
        aria-busy={busy || undefined}
        onSubmit={(event) => {
          event.preventDefault();
          void flow.save();
        }}
      >
        {record.workflow.autoReopened ? (
          <p className="qz-workflow__notice" role="status">
            {T.autoReopened}
          </p>
        ) : null}
        <Section title={T.stateSection}>
          <QzSelect
            label={T.state}
            options={offeredStates(record).map((item) => ({ id: item.code, label: item.label || item.code }))}
            value={form.state}
            disabled={saving}
            onChange={(id) => setForm((before) => chooseState(before, idText(id), record))}
          />
          <QzSelect
            label={T.lead}
            placeholder={T.pickPerson}
            options={assignees}
            value={form.leadId || null}
            disabled={saving}
            onChange={(id) => setForm((before) => chooseLead(before, idNumber(id)))}
          />
          {derived.resolved ? (
            <QzSelect
              label={T.outcome}
              placeholder={T.pickOutcome}
              options={record.outcomes.map((item) => ({ id: item.code, label: item.label || item.code }))}
              value={form.outcomeCode || null}
              disabled={saving}
              onChange={(id) => setForm((before) => chooseOutcome(before, idText(id), record))}
            />
          ) : null}
        </Section>
        <Section title={T.noteSection}>
          <QzTextarea
            aria-label={T.noteSection}
            rows={3}
            maxLength={4000}
            placeholder={T.notePlaceholder}
            value={form.note}
            disabled={saving}
            onChange={(event) => {
              const note = event.currentTarget.value;
              setForm((before) => ({ ...before, note }));
            }}
          />
        </Section>
        <NextStep flow={flow} derived={derived} assignees={assignees} />
        {derived.askRemaining ? (
          <Section title={T.remainingSection}>
            <p className="qz-workflow__text">
              {derived.openStepTitle ? T.remainingTitled(derived.openStepTitle) : T.remainingUntitled}
            </p>
            <QzSelect
              label={T.remainingPolicy}
              options={[...RESOLUTION_POLICIES]}
              value={form.policy}
              disabled={saving}
              onChange={(id) => setForm((before) => ({ ...before, policy: idText(id) as ResolutionPolicy }))}
            />
          </Section>
        ) : null}
        <footer className="qz-workflow__footer">
          <Button type="button" variant="outline" size="sm" disabled={busy} onClick={() => void flow.load()}>
            <RefreshCw size={14} aria-hidden="true" />
            {T.refresh}
          </Button>
          <Button type="submit" size="sm" disabled={busy}>
            {saving ? T.saving : T.save}
          </Button>
        </footer>
      </form>
    </Shell>
  );
}

interface NextStepProps {
  flow: ReturnType<typeof useConversationWorkflow>;
  derived: ReturnType<typeof deriveWorkflow>;
  assignees: { id: number; label: string }[];
}

function NextStep({ flow, derived, assignees }: NextStepProps) {
  const { form, setForm, saving } = flow;
  if (derived.suppressed) return null;
  if (derived.stepInBoard) {
    return (
      <Section title={T.stepSection}>
        <p className="qz-workflow__text">{T.inBoard(derived.boardTaskId)}</p>
      </Section>
    );
  }
  return (
    <Section title={T.stepSection}>
      {derived.reason ? (
        <p className="qz-workflow__reason">{derived.reason}</p>
      ) : (
        <Checkbox
          label={T.planSwitch}
          checked={form.planStep}
          disabled={saving}
          onCheckedChange={(on) => setForm((before) => togglePlan(before, on))}
        />
      )}
      {derived.stepFormShown ? (
        <div className="qz-workflow__step">
          <QzInput
            label={T.stepTitle}
            maxLength={191}
            placeholder={T.stepTitlePlaceholder}
            value={form.title}
            disabled={saving}
            onChange={(event) => {
              const title = event.currentTarget.value;
              setForm((before) => ({ ...before, title }));
            }}
          />
          <QzSelect
            label={T.stepType}
            options={[...ACTION_TYPES]}
            value={form.actionType}
            disabled={saving}
            onChange={(id) => setForm((before) => ({ ...before, actionType: idText(id) || 'message' }))}
          />
          <QzDateTimePicker
            label={T.due}
            value={form.due}
            disabled={saving}
            onValueChange={(due) => setForm((before) => ({ ...before, due: due ?? '' }))}
          />
          <QzSelect
            label={T.stepAssignee}
            placeholder={T.pickPerson}
            options={assignees}
            value={form.stepAssigneeId || null}
            disabled={saving}
            onChange={(id) => setForm((before) => ({ ...before, stepAssigneeId: idNumber(id) }))}
          />
          <QzTextarea
            label={T.details}
            rows={2}
            maxLength={4000}
            placeholder={T.detailsPlaceholder}
            value={form.details}
            disabled={saving}
            onChange={(event) => {
              const details = event.currentTarget.value;
              setForm((before) => ({ ...before, details }));
            }}
          />
        </div>
      ) : null}
    </Section>
  );
}
