// Root of the chat application inside the desktop frame. Until the chat screens land, the workspace holds
// placeholders in its list and chat slots.
import { useState } from 'react';
import './DesktopApp.css';
import { requestProfileManager } from '../../desktop/profiles/flag';
import {
  DesktopWorkspace,
  useDesktopLayout,
  useDesktopShortcuts,
  useRailProfile,
  type DesktopViewMode,
} from '../../desktop/rail';
import { getLocationOrigin } from '../../desktop/runtime/chatRuntime';
import { ThemeModePicker } from '../../tolvane/ui/theme/ThemeModePicker';

export default function DesktopApp() {
  const layout = useDesktopLayout();
  const profile = useRailProfile();
  const [viewMode, setViewMode] = useState<DesktopViewMode>('chats');
  useDesktopShortcuts({
    onToggleChatList: layout.toggleListCollapsed,
    onResetLayout: layout.resetLayout,
    onSelectChatListView: setViewMode,
  });
  return (
    <div className="qz-desktop-app" data-qzchat-target="desktop-app">
      <DesktopWorkspace
        listWidth={layout.listWidth}
        isListCollapsed={layout.listCollapsedEffective}
        onListWidthChange={layout.setListWidth}
        onListCollapsedChange={layout.setListCollapsed}
        profile={profile}
        activeViewMode={viewMode}
        onSelectViewMode={setViewMode}
        canUseStaffSections={false}
        onOpenProfileManager={requestProfileManager}
        list={<div className="qz-desktop-app__list" />}
        chat={
          <div className="qz-desktop-app__placeholder">
            <p className="qz-desktop-app__origin">{getLocationOrigin()}</p>
            <button type="button" className="qz-button qz-button--secondary" onClick={() => requestProfileManager()}>
              Сменить сервер
            </button>
            <section className="qz-desktop-app__settings">
              <ThemeModePicker />
            </section>
          </div>
        }
      />
    </div>
  );
}
