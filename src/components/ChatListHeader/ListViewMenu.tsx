// The list-view menu: which part of the list is shown (the backend names the views).
import { ChevronDown } from 'lucide-react';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from '../../tolvane/ui';
import type { ListViewItem } from './headerModel';
import { HEADER_TEXTS as T } from './texts';

export function ListViewMenu({
  views,
  active,
  onChoose,
}: {
  views: ListViewItem[];
  active: string;
  onChoose: (code: string) => void;
}) {
  if (views.length < 2) return null;
  const current = views.find((view) => view.code === active) ?? views[0];
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <button
          type="button"
          className="qz-list-head__views"
          title={T.viewShown(current.label)}
          aria-label={T.viewChoose(current.label)}
        >
          {current.default ? null : <span className="qz-list-head__views-label">{current.label}</span>}
          <ChevronDown size={16} aria-hidden="true" />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuRadioGroup
          value={current.code}
          onValueChange={(code) => {
            if (code !== current.code) onChoose(code);
          }}
        >
          {views.map((view) => (
            <DropdownMenuRadioItem key={view.code} value={view.code}>
              {view.label}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
