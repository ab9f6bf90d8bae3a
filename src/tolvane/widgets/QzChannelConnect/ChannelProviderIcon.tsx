// A provider's icon from the backend's icon folder, or its letters once the image fails to load.
import { useState } from 'react';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import type { ChannelProviderDefinition } from './catalogue';

export const DEFAULT_PROVIDER_ICON_BASE = '/templates/sections/User/icons/providers';

export function ChannelProviderIcon({
  definition,
  baseUrl = DEFAULT_PROVIDER_ICON_BASE,
}: {
  definition: Pick<ChannelProviderDefinition, 'icon' | 'fallback'>;
  baseUrl?: string;
}) {
  const src = resolveApiUrl(`${baseUrl.replace(/\/$/, '')}/${definition.icon}.svg`);
  const [failedSrc, setFailedSrc] = useState('');
  if (failedSrc === src) {
    return (
      <span
        className="qz-channel-connect__provider-icon qz-channel-connect__provider-icon--fallback"
        aria-hidden="true"
      >
        <span className="qz-channel-connect__provider-icon-fallback">{definition.fallback}</span>
      </span>
    );
  }
  return (
    <span className="qz-channel-connect__provider-icon" aria-hidden="true">
      <img src={src} alt="" loading="lazy" draggable={false} onError={() => setFailedSrc(src)} />
    </span>
  );
}
