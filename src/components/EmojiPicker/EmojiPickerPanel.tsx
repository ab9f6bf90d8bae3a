// The emoji-mart picker with its data set and Russian texts packaged with the page: given explicitly, so the
// picker never fetches them. Loaded on demand (the data set is large).
import data from '@emoji-mart/data';
import ru from '@emoji-mart/data/i18n/ru.json';
import Picker from '@emoji-mart/react';
import { useEffect, useState } from 'react';
import { useThemeContext } from '../../tolvane/ui/theme/ThemeProvider';

export interface EmojiSelection {
  native?: unknown;
}

export interface EmojiPickerPanelProps {
  onEmojiSelect: (emoji: EmojiSelection) => void;
}

function documentDark(): boolean {
  const root = document.documentElement;
  return root.getAttribute('data-theme') === 'dark' || root.classList.contains('dark');
}

/** The document's theme, followed while the picker is open (outside a theme provider). */
function useDocumentDark(): boolean {
  const [dark, setDark] = useState(documentDark);
  useEffect(() => {
    if (typeof MutationObserver === 'undefined') return undefined;
    const observer = new MutationObserver(() => setDark(documentDark()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['class', 'data-theme'] });
    return () => observer.disconnect();
  }, []);
  return dark;
}

export default function EmojiPickerPanel({ onEmojiSelect }: EmojiPickerPanelProps) {
  const context = useThemeContext();
  const documentIsDark = useDocumentDark();
  const dark = context ? context.mode === 'dark' : documentIsDark;
  return (
    <Picker
      data={data}
      i18n={ru}
      locale="ru"
      set="native"
      theme={dark ? 'dark' : 'light'}
      categories={['people']}
      navPosition="none"
      searchPosition="none"
      skinTonePosition="none"
      previewPosition="none"
      onEmojiSelect={onEmojiSelect}
    />
  );
}
