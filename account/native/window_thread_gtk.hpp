#pragma once
// Work handed from any thread to the GTK window's thread, where the web view may be touched.

#include <functional>

namespace tavrin {

void runOnWindowThread(std::function<void()> work);

}  // namespace tavrin
