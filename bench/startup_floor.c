/* The floor for bench/startup: the least a WebKitGTK program does to show a blank page in a window.
   Prints the same first-frame marker as dezavu under DEZAVU_BENCH_FIRST_FRAME. */
#include <stdio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  GtkWidget *view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>blank</title>", NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
