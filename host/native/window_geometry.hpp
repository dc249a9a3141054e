#pragma once
// The main window's size and place as the page reads and sets them. Reads come in physical pixels
// and the scale factor beside them, so the page divides once and stores logical pixels; sets take
// logical pixels. Every backend gives the same meaning to each value:
// - inner size: the window's own area, without the system's frame and title bar (on X11 the
//   toplevel's client area, which holds the menu bar and the web view; on Windows the client
//   rectangle) — the size the window is created with and held above its minimum;
// - outer position: the top-left corner of the system's frame around it, in screen coordinates;
//   setting it puts that same corner there, so a position read and set again stays put.

namespace tavrin {

struct PhysicalSize {
    double width = 0;
    double height = 0;
};

struct PhysicalPosition {
    double x = 0;
    double y = 0;
};

struct LogicalSize {
    double width = 0;
    double height = 0;
};

struct LogicalPosition {
    double x = 0;
    double y = 0;
};

}  // namespace tavrin
