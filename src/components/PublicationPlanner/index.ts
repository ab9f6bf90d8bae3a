export {
  PlannerTrigger,
  ScheduledPlannerLauncher,
  type PlannerTriggerProps,
  type ScheduledPlannerLauncherProps,
} from './ScheduledPlannerLauncher';
