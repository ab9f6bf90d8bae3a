// The templates popover of the composer: pick a template (rendered by the server when it has variables) and insert
// it at the caret; managers also create, edit, copy and delete templates here.
import { FileText, Loader2, RefreshCw, X } from 'lucide-react';
import { useState } from 'react';
import { cn, Popover, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import { DeleteView, EditView } from './TemplateForm';
import { TEMPLATE_TEXTS as T } from './templateTexts';
import { ListView, RenderView } from './TemplateViews';
import { useTemplates, type TemplatesState } from './useTemplates';
import './templates.css';

export interface TemplatesPopoverProps {
  disabled?: boolean;
  sessionId?: string;
  className?: string;
  triggerLabel?: string;
  onInsertText: (text: string) => void;
  onOpenChange?: (open: boolean) => void;
  onRequestFocus?: () => void;
  canManage?: boolean;
  manageScopes?: ReadonlyArray<'user' | 'global'>;
}

function heading(state: TemplatesState): { title: string; subtitle?: string } {
  if (state.view === 'render') {
    const code = state.active?.code;
    return { title: state.active?.title || T.renderTitle, subtitle: code ? T.code(code) : T.renderSubtitle };
  }
  if (state.view === 'edit') return { title: `${T.manage} · ${T.modes[state.formMode]}` };
  if (state.view === 'delete') return { title: T.deleteTitle };
  return { title: T.title, subtitle: T.subtitle };
}

export function TemplatesPopover(props: TemplatesPopoverProps) {
  const [open, setOpen] = useState(false);
  const manageScopes = props.manageScopes ?? ['user', 'global'];
  const canManage = props.canManage ?? false;
  const change = (next: boolean) => {
    setOpen(next);
    props.onOpenChange?.(next);
  };
  const state = useTemplates(open, {
    sessionId: props.sessionId ?? '',
    manageScopes,
    onInsert: (text) => {
      props.onInsertText(text);
      change(false);
      requestAnimationFrame(() => props.onRequestFocus?.());
    },
  });
  const { title, subtitle } = heading(state);
  return (
    <Popover open={open} onOpenChange={change}>
      <PopoverTrigger asChild>
        {props.triggerLabel ? (
          <button type="button" className={cn('qz-composer-menu-item', props.className)} disabled={props.disabled}>
            {props.triggerLabel}
          </button>
        ) : (
          <button
            type="button"
            className={cn('qz-tpl-trigger', props.className)}
            aria-label={T.trigger}
            title={T.trigger}
            disabled={props.disabled}
          >
            <FileText size={18} aria-hidden="true" />
          </button>
        )}
      </PopoverTrigger>
      <PopoverContent side="top" align="start" className="qz-tpl-popover" data-qzchat-target="templates-popover">
        <header className="qz-tpl-head">
          {state.view !== 'list' ? (
            <button type="button" className="qz-tpl-btn" onClick={() => state.setView('list')}>
              {T.back}
            </button>
          ) : null}
          <div className="qz-tpl-head__titles">
            <strong>{title}</strong>
            {subtitle ? <span className="qz-tpl-hint">{subtitle}</span> : null}
          </div>
          {state.view === 'list' && canManage ? (
            <button type="button" className="qz-tpl-btn" onClick={() => state.openForm('create', null)}>
              {T.create}
            </button>
          ) : null}
          {state.view === 'render' && canManage ? (
            <button type="button" className="qz-tpl-btn" onClick={() => state.openForm('edit', state.active)}>
              {T.editTemplate}
            </button>
          ) : null}
          <button
            type="button"
            className="qz-tpl-icon"
            aria-label={T.refresh}
            title={T.refresh}
            onClick={() => void state.list.reload()}
          >
            {state.list.loading ? (
              <Loader2 className="qz-spin" size={16} aria-hidden="true" />
            ) : (
              <RefreshCw size={16} aria-hidden="true" />
            )}
          </button>
          <button
            type="button"
            className="qz-tpl-icon"
            aria-label={T.close}
            title={T.close}
            onClick={() => change(false)}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="qz-tpl-body-scroll">
          {state.view === 'list' ? <ListView state={state} canManage={canManage} /> : null}
          {state.view === 'render' ? <RenderView key={state.active?.id} state={state} canManage={canManage} /> : null}
          {state.view === 'edit' ? <EditView state={state} manageScopes={manageScopes} /> : null}
          {state.view === 'delete' ? <DeleteView state={state} /> : null}
        </div>
      </PopoverContent>
    </Popover>
  );
}
