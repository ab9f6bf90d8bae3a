// Server profile screen (placeholder until the full screen lands).
import type { DesktopBootstrapResult } from './types';

export interface ProfileManagerScreenProps {
  initialBootstrap: DesktopBootstrapResult;
  allowContinue?: boolean;
  onProfileReady?: (record: DesktopBootstrapResult) => Promise<void> | void;
}

export function ProfileManagerScreen({ initialBootstrap }: ProfileManagerScreenProps) {
  return (
    <section data-qzchat-target="desktop-profile-bootstrap">
      <h1>Сервера</h1>
      {initialBootstrap.bootstrapError ? <p role="alert">{initialBootstrap.bootstrapError}</p> : null}
    </section>
  );
}
