// Delivery channels of a conversation: the bar above the composer (other screens ask it to reload its endpoints
// with `requestEndpointsRefresh` of store/endpointsRefresh).
export { DeliveryChannelsBar, type DeliveryChannelsBarProps } from './DeliveryChannelsBar';
