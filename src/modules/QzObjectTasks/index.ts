// The client tasks module's entry, loaded by the side-module registry on first use. Loading it also starts the
// task modal in its own root element.
import { ListChecks } from 'lucide-react';
import type { LoadedModule } from '../contract/types';
import { startTaskModalHost } from '../QzTask/TaskModalHost';
import { ObjectTasksPanel } from './ObjectTasksPanel';
import { OBJECT_TASKS_TEXTS } from './texts';

startTaskModalHost();

export const QzObjectTasksModule: LoadedModule = {
  name: 'QzObjectTasks',
  title: OBJECT_TASKS_TEXTS.title,
  Icon: ListChecks,
  Panel: ObjectTasksPanel,
};
