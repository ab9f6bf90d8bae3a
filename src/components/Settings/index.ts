// The settings screens over the chat list (loaded on first use), and the operator-mode switch.
export { LeftScreenHost } from './LeftScreenHost';
export { ChannelOperatorToggle, type ChannelOperatorToggleProps } from './ChannelOperatorToggle';
export { ProfileScreen } from './ProfileScreen';
