export { TemplatesPopover, type TemplatesPopoverProps } from './TemplatesPopover';
