export { CallRecordingStrip } from './CallRecordingStrip';
export { ChannelHealthNotice } from './ChannelHealthNotice';
export { HandlingBar } from './HandlingBar';
import './strips.css';
