// The profile tab: the signed-in user's own profile settings (the settings screens' profile content).
import { ProfileScreen } from '../../Settings';

export function ProfileTab() {
  return <ProfileScreen />;
}
