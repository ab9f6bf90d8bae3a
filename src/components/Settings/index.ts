// The settings screens over the chat list (loaded on first use), the operator-mode switch and the provider icon.
export { LeftScreenHost } from './LeftScreenHost';
export { ChannelOperatorToggle, type ChannelOperatorToggleProps } from './ChannelOperatorToggle';
export { ChannelProviderIcon } from './ChannelProviderIcon';
export { ProfileScreen } from './ProfileScreen';
