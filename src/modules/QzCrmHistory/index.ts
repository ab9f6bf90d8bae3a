// The customer history module's entry, loaded by the side-module registry on first use.
import { History } from 'lucide-react';
import type { LoadedModule } from '../contract/types';
import { QzCrmHistoryPanel } from './QzCrmHistoryPanel';
import { HISTORY_TEXTS } from './texts';

export const QzCrmHistoryModule: LoadedModule = {
  name: 'QzCrmHistory',
  title: HISTORY_TEXTS.title,
  Icon: History,
  Panel: QzCrmHistoryPanel,
};
