// Linked only into the test build of the host (build/native/test-host/tavrin), never into the
// program that ships: the same built-in origin, but its name is connected to a local stand-in
// (TAVRIN_TEST_ACCOUNT_ADDRESS, "127.0.0.1:PORT") whose certificate comes from a test authority
// (TAVRIN_TEST_ACCOUNT_CA, a PEM file). Host name, TLS and certificate checks stay as shipped.

#include <cstdlib>
#include <string_view>

#include "account/native/service_request.hpp"

namespace tavrin {

ServiceRoute accountServiceRoute() {
    ServiceRoute route{TAVRIN_ACCOUNT_ORIGIN, {}, {}};
    const std::string_view host = std::string_view(route.origin).substr(std::string_view("https://").size());
    if (const char* address = std::getenv("TAVRIN_TEST_ACCOUNT_ADDRESS"))
        route.connectTo = std::string(host) + ":443:" + address;
    if (const char* ca = std::getenv("TAVRIN_TEST_ACCOUNT_CA")) route.caFile = ca;
    return route;
}

}  // namespace tavrin
