// The help-desk module's entry, loaded by the side-module registry on first use.
import { Ticket } from 'lucide-react';
import type { LoadedModule } from '../contract/types';
import { DiZiriPanel } from './DiZiriPanel';
import { DESK_TEXTS } from './deskTexts';

export const DiZiriModule: LoadedModule = {
  name: 'DiZiri',
  title: DESK_TEXTS.title,
  Icon: Ticket,
  Panel: DiZiriPanel,
};
