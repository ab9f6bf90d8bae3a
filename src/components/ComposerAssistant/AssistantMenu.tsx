// The composer's assistant button: the list of assistants, the current one checked; choosing one pins its panel
// and asks. Hidden while the panel is shown.
import { Sparkles } from 'lucide-react';
import {
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuLabel,
  DropdownMenuTrigger,
} from '../../tolvane/ui';
import { ASSISTANT_TEXTS as T } from './texts';
import type { AssistantPanelState } from './useAssistantPanel';

export function AssistantMenu({ panel, disabled }: { panel: AssistantPanelState; disabled: boolean }) {
  const { assistant } = panel;
  if (!assistant.available || panel.shown) return null;
  const label = assistant.currentName ? T.askNamed(assistant.currentName) : T.askButton;
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <button
          type="button"
          className="qz-composer-icon-btn qz-assistant-toggle"
          aria-label={label}
          title={label}
          disabled={disabled}
          data-qzchat-target="assistant-button"
        >
          <Sparkles size={18} aria-hidden />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" side="top" data-qzchat-composer-floating="true">
        <DropdownMenuLabel>{T.assistants}</DropdownMenuLabel>
        {assistant.assistants.map((item) => (
          <DropdownMenuCheckboxItem
            key={item.code}
            checked={item.code === assistant.currentCode}
            onSelect={() => panel.chooseFromMenu(item.code)}
          >
            {item.name || item.code}
          </DropdownMenuCheckboxItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
