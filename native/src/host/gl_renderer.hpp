#pragma once
// What draws GL for this display: the web view's compositing policy depends on it.

namespace dezavu::host {

// True when the display's only GL driver renders on the processor (Mesa's software rasteriser). Compositing
// there costs start-up time and memory and draws nothing faster. Asked once; false when it cannot be told.
bool gl_is_software_only();

}  // namespace dezavu::host
