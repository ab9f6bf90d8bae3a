// The playback rate menu: a button with the rate ("1x", also in its name: what is read matches what is seen) and
// the five rates, the current one marked.
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from '../../tolvane/ui/dropdownMenu';
import { RATES, rateText } from './audioModel';
import { AUDIO_TEXTS as T } from './texts';

export function SpeedMenu({ rate, onRate }: { rate: number; onRate: (rate: number) => void }) {
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild>
        <button
          type="button"
          className="qz-audio__speed"
          aria-label={`${T.speed} ${rateText(rate)}`}
          title={T.speedTitle}
        >
          {rateText(rate)}
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="qz-audio__speed-menu">
        <DropdownMenuRadioGroup value={String(rate)} onValueChange={(value) => onRate(Number(value))}>
          {RATES.map((choice) => (
            <DropdownMenuRadioItem key={choice} value={String(choice)}>
              {rateText(choice)}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
