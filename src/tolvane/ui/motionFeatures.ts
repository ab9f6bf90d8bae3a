// framer-motion's animation features, a chunk of their own: the kit's animated parts (`m` components inside
// `MotionFeatures`) load them when they first render, so the page's first screens do not carry them.
export { domAnimation as default } from 'framer-motion';
