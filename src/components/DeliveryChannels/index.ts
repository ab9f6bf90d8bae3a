// Delivery channels of a conversation: the bar above the composer and the refresh request other screens send.
export { DeliveryChannelsBar, type DeliveryChannelsBarProps } from './DeliveryChannelsBar';
export { endpointsRefreshObserver, requestEndpointsRefresh, type RefreshDetail } from './endpoints';
