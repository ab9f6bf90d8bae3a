export { ScheduledPlannerLauncher, type ScheduledPlannerLauncherProps } from './ScheduledPlannerLauncher';
