// What the browser benches share: medians and percentiles, the machine's load average sampled while a bench runs,
// and the verdict line against a goal, which names the load it was measured under.
import { loadavg } from 'node:os';

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

/** The value below which `share` (0..1) of the values lie. */
export const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * share))];
};

export const spread = (values, digits = 1) =>
  `${median(values).toFixed(digits)} [${Math.min(...values).toFixed(digits)}-${Math.max(...values).toFixed(digits)}]`;

export const loadNow = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

/**
 * Samples the 1-minute load average every few seconds while a bench runs. `summary()` answers the samples'
 * median and range; the bench prints it beside its figures, whatever the load was.
 */
export function loadSampler(everyMs = 5000) {
  const samples = [loadavg()[0]];
  const timer = setInterval(() => samples.push(loadavg()[0]), everyMs);
  timer.unref();
  return {
    stop: () => clearInterval(timer),
    median: () => median(samples),
    summary: () =>
      `1-minute load average while measuring: median ${median(samples).toFixed(2)}, ` +
      `${Math.min(...samples).toFixed(2)}-${Math.max(...samples).toFixed(2)} over ${samples.length} samples`,
  };
}

/** The goals hold on a machine with up to this load; above it a missed goal is reported as missed all the same. */
export const GOAL_LOAD = 3;

/** One line: the figure against its goal (lower is better), met or missed, and the load it was measured under. */
export function verdict(what, value, goal, load, unit = 'x') {
  const met = value <= goal;
  const figure = `${value.toFixed(2)}${unit}`;
  const bound = `goal <= ${goal}${unit}`;
  const at = `load average ${load.toFixed(2)}`;
  if (met) return `${what}: ${figure}, meets its goal (${bound}) at ${at}`;
  if (load > GOAL_LOAD)
    return `${what}: ${figure}, MISSES its goal (${bound}) at ${at}, above the load of ${GOAL_LOAD} the goal is set for`;
  return `${what}: ${figure}, MISSES its goal (${bound}) at ${at}`;
}
