// The chat list as a target picker: forwarding messages and publishing a scheduled message into many chats.
export { useTargetSelection, activeFlowOf, type TargetSelection } from './useTargetSelection';
export { TargetSelectionBar, TargetSelectionHeader } from './TargetSelectionParts';
export { forwardOutcomeOf, type ForwardOutcome } from './forwardOutcome';
export { TARGET_EVENTS } from './targetTexts';
export * from './scheduleDates';
