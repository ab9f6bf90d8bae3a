export { AudioPlayer, type AudioPlayerProps } from './AudioPlayer';
export type { ResolvedSource, SourceResolver } from './useAudioSource';
export { AUDIO_PLAY_EVENT, AUDIO_TEXTS } from './texts';
