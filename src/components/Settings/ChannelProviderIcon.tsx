// A provider's icon from the backend's icon folder; its letters once the image fails to load.
import { useEffect, useState } from 'react';
import { PROVIDER_ICON_PATH } from '../../api/settings';

export function ChannelProviderIcon({
  definition,
  baseUrl = PROVIDER_ICON_PATH,
}: {
  definition: { icon: string; fallback: string };
  baseUrl?: string;
}) {
  const src = `${baseUrl.replace(/\/$/, '')}/${definition.icon}.svg`;
  const [failed, setFailed] = useState(false);
  useEffect(() => setFailed(false), [src]);
  return (
    <span
      className={`qz-channel-connect__provider-icon${failed ? ' qz-channel-connect__provider-icon--fallback' : ''}`}
      aria-hidden="true"
    >
      {failed ? (
        <span className="qz-channel-connect__provider-icon-fallback">{definition.fallback}</span>
      ) : (
        <img src={src} alt="" loading="lazy" draggable={false} onError={() => setFailed(true)} />
      )}
    </span>
  );
}
