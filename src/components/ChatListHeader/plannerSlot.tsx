// Where the header shows the batch publication planner. The planner is a module of its own: it registers its
// button here (`registerBatchPlanner`); until it does, the slot renders nothing.
import { useSyncExternalStore, type ComponentType } from 'react';

export interface BatchPlannerSlotProps {
  /** "compact": a square button beside a search field; "bar": the full entry in the header. */
  variant: 'compact' | 'bar';
}

let planner: ComponentType<BatchPlannerSlotProps> | null = null;
const listeners = new Set<() => void>();

export function registerBatchPlanner(component: ComponentType<BatchPlannerSlotProps> | null): void {
  planner = component;
  for (const listener of listeners) listener();
}

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};

export function BatchPlannerSlot({ variant }: BatchPlannerSlotProps) {
  const Planner = useSyncExternalStore(subscribe, () => planner);
  return Planner ? <Planner variant={variant} /> : null;
}
