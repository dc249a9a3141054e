#pragma once
// Winsock must be started in a process before its first socket. Started once, on first use, by
// whichever needs it first (the listener, a test's client), and left running until the program
// ends.

namespace tavrin::win32 {

// 0 once Winsock is ready, else WSAStartup's error code (the same on every call).
int startWinsock();

}  // namespace tavrin::win32
