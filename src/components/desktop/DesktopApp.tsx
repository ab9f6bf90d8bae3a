// Root of the chat application inside the desktop frame.
import './DesktopApp.css';
import { getLocationOrigin } from '../../desktop/runtime/chatRuntime';

export default function DesktopApp() {
  return (
    <main className="qz-desktop-app" data-qzchat-target="desktop-app">
      <p className="qz-desktop-app__placeholder">{getLocationOrigin()}</p>
    </main>
  );
}
