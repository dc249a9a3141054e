/*
 * Builds the page the browser shows after sign-in and the complete HTTP 200 response that carries
 * it, assembled once and kept for the program's life.
 */
#include "account/native/loopback_responses.hpp"

namespace tavrin {

// A string literal has static storage, so the returned view never dangles.
std::string_view signInDonePage() {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Corvane</title></head>"
           "<body style=\"font-family:-apple-system,Segoe UI,Helvetica,Arial,sans-serif;background:#f4f6f8;"
           "color:#1c2430;margin:0;padding:64px 24px\">"
           "<div style=\"max-width:520px;margin:0 auto;background:#fff;border-radius:22px;padding:32px\">"
           "<p style=\"font-size:12px;font-weight:700;letter-spacing:.12em;text-transform:uppercase;color:#0f7b6c;"
           "margin:0 0 8px\">Corvane</p>"
           "<h1 style=\"margin:0 0 12px;color:#0b1f3a\">You can go back to the app.</h1>"
           "<p style=\"color:#5c6b7e;line-height:1.6\">This window can be closed.</p>"
           "</div></body></html>";
}

const std::string& successResponse() {
    // A function-local static built by a lambda is initialised once, even across threads, so every
    // caller shares one string. Content-Length is the page's size in bytes, as HTTP needs, not in
    // characters.
    static const std::string response = [] {
        const std::string_view page = signInDonePage();
        std::string out =
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: text/html; charset=utf-8\r\n"
            "Cache-Control: no-store\r\n"
            "Connection: close\r\n"
            "Content-Length: " +
            std::to_string(page.size()) + "\r\n\r\n";
        out += page;
        return out;
    }();
    return response;
}

}  // namespace tavrin
