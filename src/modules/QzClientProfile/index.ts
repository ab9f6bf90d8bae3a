// The customer card module's entry, loaded by the side-module registry on first use.
import { Info } from 'lucide-react';
import type { LoadedModule } from '../contract/types';
import { QzClientProfilePanel } from './QzClientProfilePanel';
import { CARD_TEXTS } from './texts';

export const QzClientProfileModule: LoadedModule = {
  name: 'QzClientProfile',
  title: CARD_TEXTS.title,
  Icon: Info,
  Panel: QzClientProfilePanel,
};
