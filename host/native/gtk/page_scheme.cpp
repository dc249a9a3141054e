#include "host/native/gtk/page_scheme.hpp"

#include <string>
#include <string_view>

#include "host/native/app_config.hpp"
#include "host/native/page_assets.hpp"
#include "host/native/page_request.hpp"

namespace tavrin {

namespace {

void failRequest(WebKitURISchemeRequest* request, const std::string& message) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void servePageFile(WebKitURISchemeRequest* request, gpointer) {
    auto file = answerPageRequest(builtPageAssets(), webkit_uri_scheme_request_get_uri(request));
    if (!file.ok()) {
        failRequest(request, file.message());
        return;
    }
    const std::string& body = file.value().body;
    GBytes* data = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    const std::string mediaType(file.value().mediaType);
    webkit_uri_scheme_response_set_content_type(response, mediaType.c_str());
    // WebAssembly is compiled while it streams in only when the Content-Type header itself says
    // so; the response's media type alone does not count.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", mediaType.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(data);
}

}  // namespace

void registerPageScheme(WebKitWebContext* context) {
    const std::string scheme(app_config::kPageScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), servePageFile, nullptr, nullptr);
    // A secure origin with ordinary fetch rules, so the page can load its own WebAssembly module
    // and keep its preferences in local storage like any web page.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tavrin
