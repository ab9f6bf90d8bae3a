// The conversation workflow module's entry, loaded by the side-module registry on first use.
import { MessagesSquare } from 'lucide-react';
import type { LoadedModule } from '../contract/types';
import { QzConversationWorkflowPanel } from './QzConversationWorkflowPanel';
import { WORKFLOW_TEXTS } from './texts';

export const QzConversationWorkflowModule: LoadedModule = {
  name: 'QzConversationWorkflow',
  title: WORKFLOW_TEXTS.title,
  Icon: MessagesSquare,
  Panel: QzConversationWorkflowPanel,
};
