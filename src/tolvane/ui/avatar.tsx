// Avatars on the Radix avatar primitive, which shows the fallback until (and unless) the image loads.
import * as AvatarPrimitive from '@radix-ui/react-avatar';
import {
  forwardRef,
  type ComponentPropsWithoutRef,
  type CSSProperties,
  type ElementRef,
  type HTMLAttributes,
  type ReactNode,
} from 'react';
import { avatarBackground, avatarInitials } from './avatarColors';
import { cn } from './cn';
import { UI_TEXTS } from './texts';
import './kit.css';
import './avatar.css';

export const Avatar = forwardRef<
  ElementRef<typeof AvatarPrimitive.Root>,
  ComponentPropsWithoutRef<typeof AvatarPrimitive.Root>
>(function Avatar({ className, ...props }, ref) {
  return <AvatarPrimitive.Root ref={ref} className={cn('qz-ui-avatar', className)} {...props} />;
});

export const AvatarImage = forwardRef<
  ElementRef<typeof AvatarPrimitive.Image>,
  ComponentPropsWithoutRef<typeof AvatarPrimitive.Image>
>(function AvatarImage({ className, ...props }, ref) {
  return <AvatarPrimitive.Image ref={ref} className={cn('qz-ui-avatar__image', className)} {...props} />;
});

export const AvatarFallback = forwardRef<
  ElementRef<typeof AvatarPrimitive.Fallback>,
  ComponentPropsWithoutRef<typeof AvatarPrimitive.Fallback>
>(function AvatarFallback({ className, ...props }, ref) {
  return <AvatarPrimitive.Fallback ref={ref} className={cn('qz-ui-avatar__fallback', className)} {...props} />;
});

export function AvatarBadge({ className, ...props }: HTMLAttributes<HTMLSpanElement>) {
  return <span className={cn('qz-ui-avatar__badge', className)} {...props} />;
}

type UrlResolver = (value: string) => string;
let resolveAvatarUrl: UrlResolver = (value) => value;

/** The app root hands in the API's address resolver, so relative avatar paths reach the backend. */
export function setAvatarUrlResolver(resolver: UrlResolver | null): void {
  resolveAvatarUrl = resolver ?? ((value) => value);
}

/** The address an avatar value is shown from ('' for none). */
export function avatarSourceOf(avatar: string | null | undefined): string {
  return avatar ? resolveAvatarUrl(String(avatar).trim()) : '';
}

export interface UserAvatarProps extends Omit<ComponentPropsWithoutRef<typeof AvatarPrimitive.Root>, 'children'> {
  avatar?: string | null;
  userName?: string | null;
  solidFallback?: boolean;
  children?: ReactNode;
}

export const UserAvatar = forwardRef<ElementRef<typeof AvatarPrimitive.Root>, UserAvatarProps>(function UserAvatar(
  { avatar, userName, solidFallback = false, children, className, style, ...props },
  ref,
) {
  const source = avatarSourceOf(avatar);
  const fallbackStyle = { '--qz-avatar-bg': avatarBackground(userName, solidFallback) } as CSSProperties;
  return (
    <AvatarPrimitive.Root
      ref={ref}
      className={cn('qz-ui-avatar qz-ui-user-avatar', className)}
      style={style}
      // A named span needs a role for its name to count; as an image its initials and picture are one thing.
      role={userName ? 'img' : undefined}
      aria-label={userName ?? undefined}
      {...props}
    >
      {source ? <AvatarImage src={source} alt={userName ?? ''} /> : null}
      <AvatarFallback className="qz-ui-user-avatar__fallback" style={fallbackStyle} aria-hidden="true">
        {avatarInitials(userName)}
      </AvatarFallback>
      {children}
    </AvatarPrimitive.Root>
  );
});

export interface UserAvatarWithStatusProps extends UserAvatarProps {
  isOnline?: boolean;
}

export const UserAvatarWithStatus = forwardRef<ElementRef<typeof AvatarPrimitive.Root>, UserAvatarWithStatusProps>(
  function UserAvatarWithStatus({ isOnline = false, children, ...props }, ref) {
    return (
      <UserAvatar ref={ref} {...props}>
        {children}
        {isOnline ? <AvatarBadge role="img" aria-label={UI_TEXTS.online} title={UI_TEXTS.online} /> : null}
      </UserAvatar>
    );
  },
);
