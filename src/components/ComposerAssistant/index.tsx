// The assistant in the composer: the panel above it, the button among its tools, and the two dialogs.
import './assistant.css';

export { AssistantPanel } from './AssistantPanel';
export { AssistantDialogs } from './AssistantDialogs';
export { AssistantMenu } from './AssistantMenu';
export { useAssistantPanel, type AssistantPanelArgs, type AssistantPanelState } from './useAssistantPanel';
export { useComposerAssistant } from './useComposerAssistant';
export { chatBotNameOf } from '../../api/decoders/assistant';
