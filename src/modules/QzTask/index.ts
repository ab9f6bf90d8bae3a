// The placeholder task module's entry, loaded by the side-module registry on first use.
import { ListTodo } from 'lucide-react';
import type { LoadedModule } from '../contract/types';
import { QzTaskPanel } from './QzTaskPanel';
import { TASK_TEXTS } from './texts';

export const QzTaskModule: LoadedModule = {
  name: 'QzTask',
  title: TASK_TEXTS.title,
  Icon: ListTodo,
  Panel: QzTaskPanel,
};
