// The bubble's mount point for rich bodies: the renderer's code loads on the first message that has one. A body
// that fails to load or to draw leaves the bubble as it is (the message text stays).
import { Component, lazy, memo, Suspense, type ReactNode } from 'react';
import type { AnyRecord } from '../../../api/records';
import { showsRichBody } from './richKinds';

const RichMessageRenderer = lazy(() => import('./RichMessageRenderer'));

class RichBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown) {
    console.warn('[DE Zavu] rich body failed:', error instanceof Error ? error.message : String(error));
  }

  render() {
    return this.state.failed ? null : this.props.children;
  }
}

function RichMessageBodyInner({ message }: { message: AnyRecord }) {
  if (!showsRichBody(message)) return null;
  return (
    <RichBoundary>
      <Suspense fallback={null}>
        <RichMessageRenderer rich={message.rich} />
      </Suspense>
    </RichBoundary>
  );
}

export const RichMessageBody = memo(RichMessageBodyInner);
