// The staff top bar: the staff menu, the featured entries stacked between, and the search button. With entries
// shown, pulling down at the top of the list expands them into cards with their titles.
import { useState, type ReactNode } from 'react';
import { useFeaturedPull } from './useFeaturedPull';

export interface StaffTopBarProps {
  /** The featured entries are on the bar, so the pull works. */
  pullable: boolean;
  staffMenu?: ReactNode;
  featured: ReactNode;
  searchButton: ReactNode;
}

export function StaffTopBar({ pullable, staffMenu, featured, searchButton }: StaffTopBarProps) {
  const [bar, setBar] = useState<HTMLDivElement | null>(null);
  useFeaturedPull(bar, pullable);
  return (
    <div ref={setBar} className="qz-list-head__top" data-qzchat-staff-top-bar="true">
      {staffMenu}
      <div className="qz-list-head__featured">{featured}</div>
      {searchButton}
    </div>
  );
}
