// The buttons of record mode: in a row or column of kit buttons, or in the dark `WorkbenchToolbar`.
import { ChevronLeft, Copy, PanelBottomOpen, Plus, Save, Trash2 } from 'lucide-react';
import { Fragment, useState, type ReactNode } from 'react';
import { Button } from '../../../ui';
import type { RecordAction } from '../form/recordBlock';
import { RECORD_TEXTS } from '../backend/texts';

export interface RecordButton {
  id: string;
  label: string;
  group: 'create' | 'save' | 'copy' | 'delete' | 'action';
  tone: 'primary' | 'secondary' | 'danger' | 'default';
  run: () => void;
}

export function recordButtons(args: {
  hidden: boolean;
  isEdit: boolean;
  canCreate: boolean;
  canSave: boolean;
  canDelete: boolean;
  canCopy: boolean;
  labels: { create: string; save: string; delete: string };
  copyTitle: string;
  actions: RecordAction[];
  run: {
    create: () => void;
    save: () => void;
    copy: () => void;
    delete: () => void;
    action: (a: RecordAction) => void;
  };
}): RecordButton[] {
  if (args.hidden) return [];
  const out: RecordButton[] = [];
  if (!args.isEdit && args.canCreate)
    out.push({ id: 'crud_create', label: args.labels.create, group: 'create', tone: 'primary', run: args.run.create });
  if (args.isEdit && args.canSave)
    out.push({ id: 'crud_save', label: args.labels.save, group: 'save', tone: 'primary', run: args.run.save });
  if (args.isEdit && args.canCopy)
    out.push({ id: 'crud_copy', label: args.copyTitle, group: 'copy', tone: 'secondary', run: args.run.copy });
  if (args.isEdit && args.canDelete)
    out.push({ id: 'crud_delete', label: args.labels.delete, group: 'delete', tone: 'danger', run: args.run.delete });
  for (const action of args.actions) {
    out.push({
      id: `api_action_${action.id}`,
      label: action.title,
      group: 'action',
      tone: action.tone === 'danger' ? 'danger' : action.tone === 'default' ? 'default' : 'secondary',
      run: () => args.run.action(action),
    });
  }
  return out;
}

const variantOf = (tone: RecordButton['tone']) =>
  tone === 'primary' ? 'default' : tone === 'danger' ? 'destructive' : tone === 'default' ? 'outline' : 'secondary';

export function ButtonRow({
  buttons,
  disabled,
  vertical,
}: {
  buttons: RecordButton[];
  disabled: boolean;
  vertical?: boolean;
}) {
  if (!buttons.length) return null;
  return (
    <div className={vertical ? 'qz-rec-buttons qz-rec-buttons--column' : 'qz-rec-buttons'}>
      {buttons.map((button) => (
        <Button
          key={button.id}
          type="button"
          data-qz-action={button.id}
          variant={variantOf(button.tone)}
          disabled={disabled}
          onClick={button.run}
        >
          {button.label}
        </Button>
      ))}
    </div>
  );
}

const ICONS: Partial<Record<RecordButton['group'], ReactNode>> = {
  create: <Plus size={16} aria-hidden />,
  save: <Save size={16} aria-hidden />,
  copy: <Copy size={16} aria-hidden />,
  delete: <Trash2 size={16} aria-hidden />,
};

/** The dark toolbar: groups in order, separators only between present groups. */
export function WorkbenchToolbar({ buttons, disabled }: { buttons: RecordButton[]; disabled: boolean }) {
  const [collapsed, setCollapsed] = useState(false);
  if (!buttons.length) return null;
  if (collapsed) {
    return (
      <div className="qz-workbench-toolbar" role="toolbar" aria-label={RECORD_TEXTS.toolbar}>
        <button
          type="button"
          className="qz-workbench-toolbar__btn qz-workbench-toolbar__btn--square"
          aria-label={RECORD_TEXTS.expandLabel}
          title={RECORD_TEXTS.expandHint}
          onClick={() => setCollapsed(false)}
        >
          <PanelBottomOpen size={16} aria-hidden />
        </button>
      </div>
    );
  }
  const groups: RecordButton[][] = [];
  for (const button of buttons) {
    const last = groups.at(-1);
    if (last && last[0].group === button.group) last.push(button);
    else groups.push([button]);
  }
  return (
    <div className="qz-workbench-toolbar" role="toolbar" aria-label={RECORD_TEXTS.toolbar}>
      <button
        type="button"
        className="qz-workbench-toolbar__tab"
        aria-label={RECORD_TEXTS.collapseLabel}
        title={RECORD_TEXTS.collapseHint}
        onClick={() => setCollapsed(true)}
      >
        <ChevronLeft size={14} aria-hidden />
      </button>
      {groups.map((group, index) => (
        <Fragment key={group[0].id}>
          {index > 0 ? <span className="qz-workbench-toolbar__sep" aria-hidden /> : null}
          {group.map((button) => (
            <button
              key={button.id}
              type="button"
              className="qz-workbench-toolbar__btn"
              data-tone={button.tone === 'danger' ? 'danger' : 'default'}
              data-qz-action={button.id}
              disabled={disabled}
              title={button.label}
              onClick={button.run}
            >
              {ICONS[button.group]}
              <span>{button.label}</span>
            </button>
          ))}
        </Fragment>
      ))}
    </div>
  );
}
