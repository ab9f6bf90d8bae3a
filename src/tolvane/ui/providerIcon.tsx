// A channel provider's icon from the given (already resolved) icon folder, or its letters once the image fails.
import { useState } from 'react';
import { cn } from './cn';
import './providerIcon.css';

export interface ProviderIconDefinition {
  icon: string;
  fallback: string;
}

export function ChannelProviderIcon({
  definition,
  baseUrl,
  className,
}: {
  definition: ProviderIconDefinition;
  baseUrl: string;
  className?: string;
}) {
  const src = `${baseUrl.replace(/\/+$/, '')}/${definition.icon}.svg`;
  const [failedSrc, setFailedSrc] = useState('');
  const failed = failedSrc === src;
  return (
    <span
      className={cn('qz-ui-provider-icon', failed && 'qz-ui-provider-icon--fallback', className)}
      aria-hidden="true"
    >
      {failed ? (
        definition.fallback
      ) : (
        <img src={src} alt="" loading="lazy" draggable={false} onError={() => setFailedSrc(src)} />
      )}
    </span>
  );
}
