// Text fields under a scanned root get the object reference assistant.
export function bindObjectInputs(_root: Element): void {}
