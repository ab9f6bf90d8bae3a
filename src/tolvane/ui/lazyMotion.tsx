// The kit's animated parts render `m` components inside `MotionFeatures`: the elements render at once with their
// initial styles and animate as soon as the features chunk is in. The loader runs when `MotionFeatures` mounts
// active, so a part that is mounted but hidden (a closed dialog) passes `active={false}` until it first shows.
import { LazyMotion } from 'framer-motion';
import { type ReactNode, useState } from 'react';

const loadFeatures = () => import('./motionFeatures').then((module) => module.default);

export function MotionFeatures({ active = true, children }: { active?: boolean; children: ReactNode }) {
  // Once shown it stays loaded, so that a closing part still animates out.
  const [used, setUsed] = useState(active);
  if (active && !used) setUsed(true);
  if (!used && !active) return <>{children}</>;
  return <LazyMotion features={loadFeatures}>{children}</LazyMotion>;
}
