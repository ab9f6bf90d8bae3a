/*
 * Finds out whether GL on GDK's default display is drawn by a software driver. The EGL display is
 * taken from GDK's X11 or Wayland connection, initialised, asked for its driver's name and
 * terminated again. The answer is cached for the process, and a failure to get or initialise the
 * display counts as hardware.
 */
#include "host/gl_renderer.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cstring>

namespace dezavu::host {

namespace {

EGLDisplay display_for_gdk() {
  GdkDisplay* gdk = gdk_display_get_default();
  if (!gdk) return EGL_NO_DISPLAY;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(gdk))
    return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(gdk_x11_display_get_xdisplay(gdk)));
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(gdk))
    return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(gdk_wayland_display_get_wl_display(gdk)));
#endif
  return EGL_NO_DISPLAY;
}

bool probe() {
  const EGLDisplay display = display_for_gdk();
  if (display == EGL_NO_DISPLAY) return false;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return false;
  // Mesa names the driver it loaded for the display; other implementations do not say, and count as hardware.
  bool software = false;
  if (auto driver_name =
          reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(eglGetProcAddress("eglGetDisplayDriverName"))) {
    const char* name = driver_name(display);
    software = name && (std::strcmp(name, "swrast") == 0 || std::strcmp(name, "kms_swrast") == 0);
  }
  eglTerminate(display);
  return software;
}

}  // namespace

bool gl_is_software_only() {
  // The first call fixes the answer, so it must come after GDK has opened its display; before that
  // the probe finds none and false stays for good.
  static const bool software = probe();
  return software;
}

}  // namespace dezavu::host
