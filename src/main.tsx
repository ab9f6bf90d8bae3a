// Entry script of the desktop page.
import './styles/global.css';
import { applyStoredThemeMode } from './tolvane/ui/theme/appearance';
import { bootPage } from './boot/bootPage';
import { installModuleReloadGuard } from './boot/reloadGuard';

installModuleReloadGuard();
applyStoredThemeMode();
void bootPage();
