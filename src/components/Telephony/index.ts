// The telephony panel and the call screens.
export { TelephonyFrame } from './TelephonyFrame';
export { TelephonyPanel, type TelephonyPanelProps } from './TelephonyPanel';
export { useTelephonyRole } from './useTelephonyRole';
