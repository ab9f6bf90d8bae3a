// The window's frame: our title bar on top, the screen below filling the rest of the viewport. The screen comes
// first in the document, so that Tab starts in the screen and the window buttons are its last stops.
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
      <div className="qz-titlebar-frame__body">{children}</div>
      <TitleBar origin={origin} fallbackTitle={fallbackTitle} />
    </div>
  );
}
