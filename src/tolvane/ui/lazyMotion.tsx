// The kit's animated parts render `m` components inside `MotionFeatures`: the elements render at once with their
// initial styles and animate as soon as the features chunk is in (it loads when the first animated part renders).
import { LazyMotion } from 'framer-motion';
import type { ReactNode } from 'react';

const loadFeatures = () => import('./motionFeatures').then((module) => module.default);

export function MotionFeatures({ children }: { children: ReactNode }) {
  return <LazyMotion features={loadFeatures}>{children}</LazyMotion>;
}
