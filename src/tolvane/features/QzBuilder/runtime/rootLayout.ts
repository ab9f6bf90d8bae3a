// What the host adds around the root: side-column extras and the footer.
import { createContext, type ReactNode } from 'react';

export interface RootLayoutProps {
  leftAsideExtra?: ReactNode;
  rightAsideExtra?: ReactNode;
  leftAsideExtraPlacement?: 'top' | 'bottom';
  rightAsideExtraPlacement?: 'top' | 'bottom';
  leftAsideExtraSticky?: boolean;
  rightAsideExtraSticky?: boolean;
  forceAsideLeftEnabled?: boolean;
  forceAsideRightEnabled?: boolean;
}

export const RootLayoutContext = createContext<RootLayoutProps & { footer?: ReactNode }>({});
