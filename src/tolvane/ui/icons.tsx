// Icons: the page's sprite, the inline line icons (lucide) and the status icons of the API alert.
import {
  ChevronLeft,
  CircleAlert,
  CircleCheck,
  Copy,
  ReplyAll,
  TriangleAlert,
  X,
  type LucideProps,
} from 'lucide-react';
import type { SVGProps } from 'react';

const SPRITE_ALIASES: Record<string, string> = { trash: 'trashBin2', sort: 'gripVertical', x: 'close' };

export interface SpriteIconProps extends Omit<SVGProps<SVGSVGElement>, 'name'> {
  name: string;
  size?: number;
  strokeWidth?: number;
}

export function SpriteIcon({ name, size = 24, strokeWidth = 1.5, ...props }: SpriteIconProps) {
  const id = SPRITE_ALIASES[name] ?? name;
  return (
    <svg
      width={size}
      height={size}
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      {...props}
    >
      <use href={`#icon-${id}`} />
    </svg>
  );
}

const line = (props: LucideProps): LucideProps => ({ size: 24, strokeWidth: 1.5, 'aria-hidden': true, ...props });

export const BackIcon = (props: LucideProps) => <ChevronLeft {...line(props)} />;
export const CloseIcon = (props: LucideProps) => <X {...line(props)} />;
export const CopyIcon = (props: LucideProps) => <Copy {...line(props)} />;
export const ReplyAllIcon = (props: LucideProps) => <ReplyAll {...line(props)} />;

const status = (props: LucideProps): LucideProps => ({ size: 48, strokeWidth: 1.5, 'aria-hidden': true, ...props });

export const SuccessStatusIcon = (props: LucideProps) => <CircleCheck {...status(props)} />;
export const ErrorStatusIcon = (props: LucideProps) => <CircleAlert {...status(props)} />;
export const WarningStatusIcon = (props: LucideProps) => <TriangleAlert {...status(props)} />;
