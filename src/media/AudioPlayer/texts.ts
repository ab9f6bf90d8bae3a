// The audio player's Russian texts.

export const AUDIO_TEXTS = {
  play: 'Воспроизвести',
  pause: 'Пауза',
  loading: 'Загружаем запись…',
  waveform: 'Звуковая дорожка',
  position: (current: string, total: string) => `${current} из ${total}`,
  speed: 'Скорость воспроизведения',
  speedTitle: 'Скорость',
  download: 'Скачать запись',
  open: 'Открыть',
  loadFailed: 'Не удалось загрузить запись',
  downloadFailed: 'Не удалось скачать запись',
  openBlocked: 'Не удалось открыть запись',
} as const;

export const AUDIO_PLAY_EVENT = 'qzcrm-audio-play';
