// The twelve-key keypad of the dialler and of tone dialling.
import { KEYPAD_KEYS } from './texts';

export function Keypad({ label, onKey }: { label: string; onKey: (key: string) => void }) {
  return (
    <div className="qz-tel-keypad" role="group" aria-label={label}>
      {KEYPAD_KEYS.map((key) => (
        <button key={key} type="button" className="qz-tel-keypad__key" onClick={() => onKey(key)}>
          {key}
        </button>
      ))}
    </div>
  );
}
