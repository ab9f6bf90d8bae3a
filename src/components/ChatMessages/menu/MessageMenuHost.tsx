// The one place the message menu renders: while mounted it lets the bubbles offer the menu, and it draws the open
// entry. The menu's code loads on the first opening.
import { lazy, Suspense, useEffect } from 'react';
import { registerMessageMenuHost, useMessageMenuEntry } from '../messageMenu';

const MessageMenu = lazy(() => import('./MessageMenu'));

export function MessageMenuHost() {
  const entry = useMessageMenuEntry();
  useEffect(() => registerMessageMenuHost(), []);
  if (!entry) return null;
  return (
    <Suspense fallback={null}>
      {/* A new entry is a new menu: its focus, busy item and outside watch start over. */}
      <MessageMenu key={entryKey(entry)} entry={entry} />
    </Suspense>
  );
}

const keys = new WeakMap<object, number>();
let nextKey = 1;
function entryKey(entry: object): number {
  let key = keys.get(entry);
  if (key === undefined) {
    key = nextKey++;
    keys.set(entry, key);
  }
  return key;
}
