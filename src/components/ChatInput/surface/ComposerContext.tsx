// The context lines above the field: the customers of a group chat and the banner of the compose mode.
import { customerNamesOf } from '../../../api/decoders/chatWindow';
import { MODE_TEXTS } from '../state/chatModel';
import { INPUT_TEXTS } from './inputTexts';

function audienceOf(chatData: unknown): { label: string; names: string; all: string } | null {
  const names = customerNamesOf(chatData);
  if (!names.length) return null;
  const shown = names.slice(0, 2).join(', ') + (names.length > 2 ? INPUT_TEXTS.more(names.length - 2) : '');
  return {
    label: names.length === 1 ? INPUT_TEXTS.client : INPUT_TEXTS.clients,
    names: shown,
    all: INPUT_TEXTS.inChat + names.join(', '),
  };
}

export interface ComposerContextProps {
  chatData: unknown;
  /** Whether the customers are shown (staff in a group chat). */
  showAudience: boolean;
  permissionMode: string;
}

export function ComposerContext({ chatData, showAudience, permissionMode }: ComposerContextProps) {
  const audience = showAudience ? audienceOf(chatData) : null;
  const mode = MODE_TEXTS[permissionMode];
  if (!audience && !mode) return null;
  return (
    <div className="qz-composer-context">
      {audience ? (
        <div className="qz-composer-audience" title={audience.all}>
          <span className="qz-composer-audience__label">{audience.label}</span>
          <span className="qz-composer-audience__names">{audience.names}</span>
        </div>
      ) : null}
      {mode ? (
        <div className={permissionMode === 'call_note' ? 'qz-composer-mode is-note' : 'qz-composer-mode'}>
          {mode.banner}
        </div>
      ) : null}
    </div>
  );
}
