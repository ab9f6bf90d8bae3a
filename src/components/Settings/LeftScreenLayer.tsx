// The settings screens laid over the chat list: the top of the stack with a back and a close button; the last
// screen stays for its closing animation after the stack empties.
import { ChevronLeft, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useLeftScreens, useSwitchAnimation, type LeftScreen } from '../../tolvane/ui';
import { ChannelScreen, ChannelsScreen } from './ChannelsScreens';
import { ProfileScreen } from './ProfileScreen';
import { RootScreen } from './RootScreen';
import { SCREEN_TITLES, SETTINGS_TEXTS as T } from './texts';
import './settings.css';

export const CLOSING_MS = 600;

function ScreenBody({ screen }: { screen: LeftScreen }) {
  switch (screen.id) {
    case 'settings.profile':
      return <ProfileScreen />;
    case 'settings.channels':
      return <ChannelsScreen />;
    case 'settings.channel':
      return <ChannelScreen uuid={screen.payload ?? ''} />;
    default:
      return <RootScreen />;
  }
}

function useCloseOnCompact(compact: boolean, close: () => void) {
  const before = useRef(compact);
  useEffect(() => {
    if (compact && !before.current) close();
    before.current = compact;
  }, [compact, close]);
}

export function LeftScreenLayer({ compact = false }: { compact?: boolean }) {
  const { stack, pop, close } = useLeftScreens();
  const top = stack.length > 0 ? stack[stack.length - 1] : null;
  const [leaving, setLeaving] = useState<LeftScreen | null>(null);
  const lastShown = useRef<LeftScreen | null>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  useCloseOnCompact(compact, close);

  useEffect(() => {
    if (top) {
      lastShown.current = top;
      setLeaving(null);
      return undefined;
    }
    if (!lastShown.current) return undefined;
    setLeaving(lastShown.current);
    lastShown.current = null;
    const timer = setTimeout(() => setLeaving(null), CLOSING_MS);
    return () => clearTimeout(timer);
  }, [top]);

  const shown = top ?? leaving;
  useSwitchAnimation(bodyRef, shown ? `${stack.length}:${shown.id}:${shown.payload ?? ''}` : null, stack.length);
  if (!shown) return null;
  const closing = !top;
  return (
    <section
      className={`qz-left-screen${closing ? ' qz-left-screen--closing' : ''}`}
      data-qzchat-left-screen={shown.id}
      aria-label={shown.title || SCREEN_TITLES[shown.id] || SCREEN_TITLES.settings}
      onAnimationEnd={(event) => {
        if (closing && event.target === event.currentTarget) setLeaving(null);
      }}
    >
      <header className="qz-left-screen__head">
        {stack.length > 1 ? (
          <button
            type="button"
            className="qz-left-screen__button"
            aria-label={T.back}
            title={T.back}
            onClick={pop}
            data-qzchat-left-back="true"
          >
            <ChevronLeft size={20} aria-hidden="true" />
          </button>
        ) : (
          <span className="qz-left-screen__spacer" />
        )}
        <h2 className="qz-left-screen__title">{shown.title || SCREEN_TITLES[shown.id] || SCREEN_TITLES.settings}</h2>
        <button
          type="button"
          className="qz-left-screen__button"
          aria-label={T.close}
          title={T.close}
          onClick={close}
          data-qzchat-left-close="true"
        >
          <X size={20} aria-hidden="true" />
        </button>
      </header>
      <div className="qz-left-screen__body" ref={bodyRef}>
        <ScreenBody key={`${shown.id}:${shown.payload ?? ''}`} screen={shown} />
      </div>
    </section>
  );
}
