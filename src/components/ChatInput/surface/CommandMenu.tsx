// The bot's command menu left of the field: the button and the list of commands it opens.
import { SquareSlash } from 'lucide-react';
import type { BotCommand } from '../state/chatModel';
import { INPUT_TEXTS } from './inputTexts';

export interface CommandMenuProps {
  commands: BotCommand[];
  open: boolean;
  disabled: boolean;
  onToggle: () => void;
  onRun: (command: string) => void;
}

export function CommandMenu({ commands, open, disabled, onToggle, onRun }: CommandMenuProps) {
  return (
    <div className="qz-composer-commands">
      <button
        type="button"
        className="qz-composer-menu-btn"
        aria-expanded={open}
        disabled={disabled}
        onClick={onToggle}
      >
        <SquareSlash size={16} aria-hidden />
        {INPUT_TEXTS.menu}
      </button>
      {open ? (
        <div
          className="qz-composer-popover qz-composer-popover--commands"
          role="menu"
          aria-label={INPUT_TEXTS.commands}
        >
          {commands.map((item) => (
            <button
              key={item.command}
              type="button"
              role="menuitem"
              className="qz-composer-command"
              onClick={() => onRun(`/${item.command}`)}
            >
              <span className="qz-composer-command__name">/{item.command}</span>
              <span className="qz-composer-command__desc">{item.description}</span>
            </button>
          ))}
        </div>
      ) : null}
    </div>
  );
}
