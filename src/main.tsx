// Entry script of the desktop page.
import './styles/global.css';
import { applyStoredThemeMode } from './tolvane/ui/theme/appearance';
import { bootPage } from './desktop/boot/bootPage';
import { installModuleReloadGuard } from './desktop/boot/reloadGuard';

installModuleReloadGuard();
applyStoredThemeMode();
void bootPage();
