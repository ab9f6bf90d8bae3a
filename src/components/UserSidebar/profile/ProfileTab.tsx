// The profile tab: the signed-in user's own profile settings come with the settings screens; until then the tab
// says so and offers nothing to press.
import { UserRound } from 'lucide-react';
import { PROFILE_TEXTS as T } from '../texts';

export function ProfileTab() {
  return (
    <section className="qz-sidebar-card qz-sidebar-placeholder" aria-label={T.title}>
      <UserRound size={28} aria-hidden="true" className="qz-sidebar-placeholder__icon" />
      <p className="qz-sidebar-card__hint">{T.pending}</p>
    </section>
  );
}
