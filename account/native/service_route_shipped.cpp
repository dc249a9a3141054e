// The shipped program's way to the account service: its one built-in origin, reached by name with
// the system's trusted authorities. Nothing it reads at run time can change it.

#include "account/native/service_request.hpp"

namespace tavrin {

ServiceRoute accountServiceRoute() { return {TAVRIN_ACCOUNT_ORIGIN, {}, {}}; }

}  // namespace tavrin
