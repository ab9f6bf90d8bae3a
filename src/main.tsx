// Entry script of the desktop page. The built page applies the stored theme before it, in the first-paint script
// (boot/firstPaint.ts); a page without that script applies it here.
import './styles/global.css';
import { applyStoredThemeMode } from './tolvane/ui/theme/appearance';
import { bootPage } from './boot/bootPage';
import { installModuleReloadGuard } from './boot/reloadGuard';
import { ENTRY_ATTRIBUTE } from './boot/startHint';

installModuleReloadGuard();
if (!document.querySelector(`script[${ENTRY_ATTRIBUTE}]`)) applyStoredThemeMode();
void bootPage();
