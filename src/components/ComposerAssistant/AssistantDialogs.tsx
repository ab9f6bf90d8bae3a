// The ask dialog (a question, the reply it answers, whether to read the conversation) and the autopilot dialog
// (for how long the assistant answers by itself). Neither can be dismissed while its call runs.
import { useState } from 'react';
import { Button, Checkbox, DialogShell } from '../../tolvane/ui';
import { autopilotDurations, durationLabel, initialDuration } from './assistantModel';
import { ASSISTANT_TEXTS as T } from './texts';
import type { AssistantPanelState } from './useAssistantPanel';

function AskDialog({ panel }: { panel: AssistantPanelState }) {
  const request = panel.askRequest;
  const [question, setQuestion] = useState(request?.question ?? '');
  const [include, setInclude] = useState(true);
  const busy = panel.assistant.pending;
  const item = panel.assistant.assistants.find((entry) => entry.code === request?.code);
  const name = item?.name || panel.assistant.currentName;
  const close = () => {
    if (!busy) panel.closeAsk();
  };
  return (
    <DialogShell
      open
      title={name ? T.askTitle(name) : T.askTitleDefault}
      onOpenChange={(open) => (open ? undefined : close())}
      closeDisabled={busy}
      closeOnEscape={!busy}
      closeOnOverlayClick={!busy}
      panelClassName="qz-assistant-dialog"
      footer={
        <>
          <Button type="button" variant="ghost" onClick={close} disabled={busy}>
            {T.cancel}
          </Button>
          <Button type="submit" form="qz-assistant-ask" disabled={busy || !question.trim()}>
            {busy ? T.asking : T.ask}
          </Button>
        </>
      }
    >
      <form
        id="qz-assistant-ask"
        className="qz-assistant-dialog__form"
        onSubmit={(event) => {
          event.preventDefault();
          void panel.submitAsk(question, include);
        }}
      >
        <label className="qz-field">
          <span className="qz-field-label">{T.question}</span>
          <textarea
            className="qz-assistant-dialog__question"
            value={question}
            rows={4}
            disabled={busy}
            onChange={(event) => setQuestion(event.target.value)}
          />
        </label>
        {panel.hasReply ? (
          <div className="qz-field">
            <span className="qz-field-label">{T.replyingTo}</span>
            <p className="qz-assistant-dialog__reply">{panel.replyText}</p>
          </div>
        ) : null}
        <Checkbox
          className="qz-assistant-dialog__check"
          checked={include}
          disabled={busy}
          label={panel.hasReply ? T.includeBefore : T.include}
          onChange={(event) => setInclude(event.target.checked)}
        />
      </form>
    </DialogShell>
  );
}

function AutopilotDialog({ panel, botName }: { panel: AssistantPanelState; botName: string }) {
  const durations = autopilotDurations(panel.assistant.autoReply);
  const [minutes, setMinutes] = useState(() => initialDuration(durations));
  const busy = panel.assistant.autoReplyAction === 'enable';
  const name = panel.pinnedItem?.name || T.someAssistant;
  const close = () => {
    if (!busy) panel.closeAutopilot();
  };
  return (
    <DialogShell
      open
      title={T.autopilot}
      onOpenChange={(open) => (open ? undefined : close())}
      closeDisabled={busy}
      closeOnEscape={!busy}
      closeOnOverlayClick={!busy}
      panelClassName="qz-assistant-dialog"
      footer={
        <>
          <Button type="button" variant="ghost" onClick={close} disabled={busy}>
            {T.cancel}
          </Button>
          <Button type="button" disabled={busy} onClick={() => void panel.startAutopilot(minutes)}>
            {busy ? T.starting : T.start}
          </Button>
        </>
      }
    >
      <div className="qz-assistant-dialog__form">
        <p className="qz-assistant-dialog__lead">
          {T.willAnswer}
          <strong>{name}</strong>.
        </p>
        <div className="qz-field" role="group" aria-label={T.howLong}>
          <span className="qz-field-label">{T.howLong}</span>
          <div className="qz-assistant-durations">
            {durations.map((value) => (
              <button
                key={value}
                type="button"
                className="qz-assistant-duration"
                aria-pressed={value === minutes}
                disabled={busy}
                onClick={() => setMinutes(value)}
              >
                {durationLabel(value)}
              </button>
            ))}
          </div>
        </div>
        <p className="qz-assistant-dialog__note">{botName ? T.botNote(botName) : T.defaultBotNote}</p>
      </div>
    </DialogShell>
  );
}

export function AssistantDialogs({ panel, botName }: { panel: AssistantPanelState; botName: string }) {
  return (
    <>
      {panel.askRequest ? <AskDialog panel={panel} /> : null}
      {panel.autopilotOpen ? <AutopilotDialog panel={panel} botName={botName} /> : null}
    </>
  );
}
