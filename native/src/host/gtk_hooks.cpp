// Web view hook: microphone requests of our own pages are granted without a prompt.
#include <cstring>

#include "host/gtk_internal.hpp"

namespace dezavu::host {

namespace {

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;  // the web view's default handling
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  const bool microphone_only = webkit_user_media_permission_is_for_audio_device(media) &&
                               !webkit_user_media_permission_is_for_video_device(media) &&
                               !webkit_user_media_permission_is_for_display_device(media);
  if (!microphone_only) return FALSE;
  // Only while the main frame shows one of our pages. A frame of another origin inside it reaches this
  // point only when our page delegated the microphone to it (allow="microphone"); WebKit refuses the rest.
  const char* uri = webkit_web_view_get_uri(view);
  std::string prefix = std::string(kOrigin) + "/";
  if (!uri || std::strncmp(uri, prefix.c_str(), prefix.size()) != 0) return FALSE;
  webkit_permission_request_allow(request);
  return TRUE;
}

}  // namespace

VoidResult install_microphone_permission_handler(NativeWebView native) {
  if (!native.view || !WEBKIT_IS_WEB_VIEW(native.view)) return std::unexpected("the window has no web view");
  g_signal_connect(native.view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  return {};
}

}  // namespace dezavu::host
