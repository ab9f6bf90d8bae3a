// The desktop chat screen's frame: the rail, the chat list column with its resize handle, and the chat.
import type { CSSProperties, ReactNode } from 'react';
import { cn } from '../../tolvane/ui';
import { DesktopRail, type DesktopRailProps } from './DesktopRail';
import { LIST_COLLAPSED_WIDTH, normalizeListWidth } from './layoutState';
import { ListResizeHandle } from './ListResizeHandle';
import { WORKSPACE_TEXTS } from './texts';
import './workspace.css';

export interface DesktopWorkspaceProps extends DesktopRailProps {
  list?: ReactNode;
  chat?: ReactNode;
  listWidth?: number;
  isListCollapsed?: boolean;
  hasActiveChat?: boolean;
  onListWidthChange?: (width: number) => void;
  onListCollapsedChange?: (collapsed: boolean) => void;
}

export function DesktopWorkspace({
  list,
  chat,
  listWidth = 368,
  isListCollapsed = false,
  hasActiveChat = false,
  onListWidthChange,
  onListCollapsedChange,
  ...railProps
}: DesktopWorkspaceProps) {
  const width = normalizeListWidth(listWidth);
  const listStyle = {
    '--qzchat-desktop-list-width': `${width}px`,
    '--qzchat-desktop-list-collapsed-width': `${LIST_COLLAPSED_WIDTH}px`,
  } as CSSProperties;
  return (
    <div className="qz-workspace" data-qzchat-target="desktop">
      <DesktopRail {...railProps} />
      <main className="qz-workspace__main" aria-label={WORKSPACE_TEXTS.main}>
        <section
          className="qz-workspace__list"
          aria-label={WORKSPACE_TEXTS.list}
          data-qzchat-list-compact={isListCollapsed ? 'true' : undefined}
          style={listStyle}
        >
          {list}
        </section>
        <ListResizeHandle
          width={width}
          collapsed={isListCollapsed}
          onWidthChange={onListWidthChange}
          onCollapsedChange={onListCollapsedChange}
        />
        <section
          className={cn('qz-workspace__chat', !hasActiveChat && 'qz-workspace__chat--empty')}
          aria-label={WORKSPACE_TEXTS.chat}
        >
          {chat}
        </section>
      </main>
    </div>
  );
}
