// What the chat area shows until the conversation screens are mounted: the server's address, the server switch
// and the appearance picker.
import { Button } from '../../tolvane/ui/buttons';
import { ThemeModePicker } from '../../tolvane/ui/theme/ThemeModePicker';
import { requestProfileManager } from '../profiles/flag';
import { getLocationOrigin } from '../../platform/runtime/chatRuntime';
import { SHELL_TEXTS } from './texts';
import './shell.css';

export function ShellPlaceholder() {
  return (
    <div className="qz-desktop-shell__placeholder" data-qzchat-target="desktop-shell-placeholder">
      <p className="qz-desktop-shell__origin">{getLocationOrigin()}</p>
      <Button type="button" variant="outline" onClick={() => requestProfileManager()}>
        {SHELL_TEXTS.switchServer}
      </Button>
      <section className="qz-desktop-shell__settings">
        <ThemeModePicker />
      </section>
    </div>
  );
}
