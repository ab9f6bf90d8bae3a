/* The floor for bench/startup: the least a WebKitGTK program does to show a page in a window.
   With no argument it shows a blank page and prints "dezavu-bench first-frame" on standard error after the first
   frame painted once the page loaded. With a URL (our built page as a file) it shows that page and, like dezavu
   under DEZAVU_BENCH_FIRST_FRAME, reports the page's dezavu-…-visible marks on standard output.
   It chooses the compositing policy by the same rule as dezavu: never composite when the display's GL driver is
   Mesa's software rasteriser. */
#include <stdio.h>
#include <string.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

static gboolean gl_is_software_only(void) {
  GdkDisplay *gdk = gdk_display_get_default();
  if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return FALSE;
  EGLDisplay display = eglGetDisplay((EGLNativeDisplayType)gdk_x11_display_get_xdisplay(gdk));
  EGLint major, minor;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return FALSE;
  PFNEGLGETDISPLAYDRIVERNAMEPROC driver_name =
      (PFNEGLGETDISPLAYDRIVERNAMEPROC)eglGetProcAddress("eglGetDisplayDriverName");
  const char *name = driver_name ? driver_name(display) : NULL;
  gboolean software = name && (strcmp(name, "swrast") == 0 || strcmp(name, "kms_swrast") == 0);
  eglTerminate(display);
  return software;
}

static void after_paint(GdkFrameClock *clock, gpointer data) {
  static gboolean once = FALSE;
  if (once) return;
  once = TRUE;
  fprintf(stderr, "dezavu-bench first-frame\n");
  fflush(stderr);
}

static void load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer window) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_connect(gtk_widget_get_frame_clock(GTK_WIDGET(window)), "after-paint", G_CALLBACK(after_paint), NULL);
  gtk_widget_queue_draw(GTK_WIDGET(window));
}

static const char report[] =
    "new PerformanceObserver((list) => { for (const e of list.getEntries()) if (/^dezavu-.+-visible$/.test(e.name)) "
    "{ console.log('dezavu-bench ' + e.name.slice(7)); "
    "console.log('dezavu-bench timings ' + JSON.stringify({ origin: performance.timeOrigin, entries: "
    "performance.getEntries().map((x) => [x.entryType, x.name, x.startTime, x.responseEnd || 0, "
    "x.domContentLoadedEventEnd || 0, x.loadEventEnd || 0]) })); } }).observe({ entryTypes: ['mark'] });";

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  WebKitSettings *settings = webkit_settings_new();
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  if (gl_is_software_only())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (argc > 1) {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    WebKitUserScript *script = webkit_user_script_new(report, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "user-content-manager",
                                            content, NULL));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  if (argc > 1)
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  else
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>blank</title>", NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
