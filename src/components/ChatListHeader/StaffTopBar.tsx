// The staff top bar: the staff menu, the featured entries stacked between, and the search button. With entries
// shown, pulling down at the top of the list expands them into cards with their titles.
import { useState, type ReactNode } from 'react';
import { useFeaturedPull } from './useFeaturedPull';

export interface StaffTopBarProps {
  /** False: the bar is not shown (the tabs row carries the menu and the search). */
  shown: boolean;
  /** The featured entries are on the bar, so the pull works. */
  pullable: boolean;
  staffMenu?: ReactNode;
  featured: ReactNode;
  searchButton: ReactNode;
}

export function StaffTopBar({ shown, pullable, staffMenu, featured, searchButton }: StaffTopBarProps) {
  const [bar, setBar] = useState<HTMLDivElement | null>(null);
  useFeaturedPull(bar, shown && pullable);
  return (
    <div
      ref={setBar}
      className={shown ? 'qz-list-head__top' : 'qz-list-head__top qz-list-head__top--empty'}
      data-qzchat-staff-top-bar="true"
    >
      {shown ? staffMenu : null}
      <div className="qz-list-head__featured">{featured}</div>
      {shown ? searchButton : null}
    </div>
  );
}
