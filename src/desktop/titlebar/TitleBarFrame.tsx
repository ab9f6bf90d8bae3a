// The window's frame: our title bar on top, the screen below filling the rest of the viewport.
import type { ReactNode } from 'react';
import { TitleBar } from './TitleBar';

export interface TitleBarFrameProps {
  origin?: string | null;
  fallbackTitle?: string | null;
  children?: ReactNode;
}

export function TitleBarFrame({ origin = null, fallbackTitle = null, children }: TitleBarFrameProps) {
  return (
    <div className="qz-titlebar-frame">
      <TitleBar origin={origin} fallbackTitle={fallbackTitle} />
      <div className="qz-titlebar-frame__body">{children}</div>
    </div>
  );
}
