export { launchMiniApp, type LaunchInfo, type LaunchRequest } from './launchMiniApp';
export { MiniAppHostOverlay, type MiniAppHostOverlayProps } from './MiniAppHostOverlay';
export { MiniAppLayer } from './MiniAppLayer';
export { miniAppHosts, useMiniAppHost, type MiniAppHost } from './hostStore';
export { miniAppFrameUrl, miniAppThemeParams, unwrapMiniAppLaunchResponse } from './miniAppModel';
