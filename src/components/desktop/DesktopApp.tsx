// Root of the chat application inside the desktop frame.
import './DesktopApp.css';
import { requestProfileManager } from '../../desktop/profiles/flag';
import { getLocationOrigin } from '../../desktop/runtime/chatRuntime';
import { ThemeModePicker } from '../../tolvane/ui/theme/ThemeModePicker';

export default function DesktopApp() {
  return (
    <main className="qz-desktop-app" data-qzchat-target="desktop-app">
      <p className="qz-desktop-app__placeholder">{getLocationOrigin()}</p>
      <button type="button" className="qz-button qz-button--secondary" onClick={() => requestProfileManager()}>
        Сменить сервер
      </button>
      <section className="qz-desktop-app__settings">
        <ThemeModePicker />
      </section>
    </main>
  );
}
