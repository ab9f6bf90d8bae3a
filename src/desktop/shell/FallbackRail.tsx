// Server switch, sign-out and appearance while no desktop rail fills the rail slot (the rail's profile card and
// the settings panel offer these once they are mounted).
import { Button } from '../../tolvane/ui/buttons';
import { ThemeModePicker } from '../../tolvane/ui/theme/ThemeModePicker';
import { requestProfileManager } from '../profiles/flag';
import { getLocationOrigin } from '../runtime/chatRuntime';
import { SHELL_TEXTS } from './texts';
import './shell.css';

export function FallbackRail({ onSignOut }: { onSignOut?: () => void }) {
  return (
    <nav className="qz-desktop-shell__fallback" data-qzchat-target="desktop-shell-fallback">
      <p className="qz-desktop-shell__origin">{getLocationOrigin()}</p>
      <Button type="button" variant="outline" size="sm" onClick={() => requestProfileManager()}>
        {SHELL_TEXTS.switchServer}
      </Button>
      {onSignOut ? (
        <Button type="button" variant="ghost" size="sm" onClick={onSignOut}>
          {SHELL_TEXTS.signOut}
        </Button>
      ) : null}
      <ThemeModePicker />
    </nav>
  );
}
