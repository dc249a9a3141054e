#pragma once
// Serves the page from the assets inside the executable under tavrin://app/.

#include <webkit2/webkit2.h>

namespace tavrin {

void registerPageScheme(WebKitWebContext* context);

}  // namespace tavrin
