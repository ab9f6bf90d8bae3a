// Buttons: the general Button (variants and sizes by class-variance-authority, `asChild` by Radix Slot),
// the toned and icon buttons of the chat screens, and an unstyled button.
import { Slot } from '@radix-ui/react-slot';
import { cva, type VariantProps } from 'class-variance-authority';
import { forwardRef, type ButtonHTMLAttributes } from 'react';
import { cn } from './cn';
import './buttons.css';

export const buttonVariants = cva('qz-ui-btn', {
  variants: {
    variant: {
      default: 'qz-ui-btn--default',
      destructive: 'qz-ui-btn--destructive',
      outline: 'qz-ui-btn--outline',
      secondary: 'qz-ui-btn--secondary',
      ghost: 'qz-ui-btn--ghost',
      link: 'qz-ui-btn--link',
      unstyled: 'qz-ui-btn--unstyled',
    },
    size: {
      default: 'qz-ui-btn--size-default',
      sm: 'qz-ui-btn--size-sm',
      lg: 'qz-ui-btn--size-lg',
      icon: 'qz-ui-btn--size-icon',
      auto: 'qz-ui-btn--size-auto',
    },
  },
  defaultVariants: { variant: 'default', size: 'default' },
});

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement>, VariantProps<typeof buttonVariants> {
  asChild?: boolean;
}

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { className, variant, size, asChild = false, ...props },
  ref,
) {
  const Component = asChild ? Slot : 'button';
  return <Component ref={ref} className={cn(buttonVariants({ variant, size }), className)} {...props} />;
});

export const toneButtonVariants = cva('qz-ui-tone', {
  variants: {
    tone: {
      primary: 'qz-ui-tone--primary',
      accent: 'qz-ui-tone--accent',
      secondary: 'qz-ui-tone--secondary',
      ghost: 'qz-ui-tone--ghost',
      danger: 'qz-ui-tone--danger',
    },
    size: { sm: 'qz-ui-tone--sm', md: 'qz-ui-tone--md', lg: 'qz-ui-tone--lg' },
    block: { true: 'qz-ui-tone--block', false: '' },
  },
  defaultVariants: { tone: 'secondary', size: 'md', block: false },
});

export interface ToneButtonProps
  extends ButtonHTMLAttributes<HTMLButtonElement>, VariantProps<typeof toneButtonVariants> {}

export const ToneButton = forwardRef<HTMLButtonElement, ToneButtonProps>(function ToneButton(
  { className, tone, size, block, type = 'button', ...props },
  ref,
) {
  return (
    <button ref={ref} type={type} className={cn(toneButtonVariants({ tone, size, block }), className)} {...props} />
  );
});

export const iconButtonVariants = cva('qz-ui-icon-btn', {
  variants: {
    tone: {
      ghost: 'qz-ui-icon-btn--ghost',
      soft: 'qz-ui-icon-btn--soft',
      accent: 'qz-ui-icon-btn--accent',
      danger: 'qz-ui-icon-btn--danger',
    },
    size: { sm: 'qz-ui-icon-btn--sm', md: 'qz-ui-icon-btn--md', lg: 'qz-ui-icon-btn--lg' },
    circle: { true: 'qz-ui-icon-btn--circle', false: '' },
    active: { true: 'qz-ui-icon-btn--active', false: '' },
  },
  defaultVariants: { tone: 'ghost', size: 'md', circle: false, active: false },
});

export interface IconButtonProps
  extends ButtonHTMLAttributes<HTMLButtonElement>, VariantProps<typeof iconButtonVariants> {}

export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { className, tone, size, circle, active, type = 'button', ...props },
  ref,
) {
  return (
    <button
      ref={ref}
      type={type}
      data-active={active ? '' : undefined}
      className={cn(iconButtonVariants({ tone, size, circle, active }), className)}
      {...props}
    />
  );
});

export const PlainButton = forwardRef<HTMLButtonElement, ButtonHTMLAttributes<HTMLButtonElement>>(function PlainButton(
  { className, type = 'button', ...props },
  ref,
) {
  return <button ref={ref} type={type} className={cn('qz-ui-plain-btn', className)} {...props} />;
});
