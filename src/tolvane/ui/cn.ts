// Class names: conditional lists joined by classnames, conflicting utility classes resolved by tailwind-merge
// (the later one wins). The kit's own BEM classes pass through unchanged.
import classNames, { type ArgumentArray } from 'classnames';
import { twMerge } from 'tailwind-merge';

export function cn(...inputs: ArgumentArray): string {
  return twMerge(classNames(...inputs));
}
