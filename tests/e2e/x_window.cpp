#include "e2e/x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kavelo::testing {

namespace {

Display* as_display(void* display) { return static_cast<Display*>(display); }

// The window's title as the program set it (the UTF-8 _NET_WM_NAME), or empty.
std::string title_of(Display* display, Window window) {
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &left,
                           &data) == Success &&
        data) {
        out.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) XFree(data);
    return out;
}

// Xlib's default handler ends the process on any error. A window may go away between the
// listing of the windows and a look at one of them (the program creates and destroys
// helper windows while it starts); such a window is simply skipped.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

XConnection::XConnection(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
    XSetErrorHandler(ignore_error);
}

XConnection::~XConnection() { disconnect(); }

void XConnection::disconnect() {
    if (display_) XCloseDisplay(as_display(display_));
    display_ = nullptr;
}

std::optional<std::uint64_t> XConnection::find_window(const std::string& title) const {
    Display* display = as_display(display_);
    std::optional<std::uint64_t> found;
    if (!display) return found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            title_of(display, children[i]) == title)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

void XConnection::request_close(std::uint64_t window) const {
    Display* display = as_display(display_);
    if (!display) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace kavelo::testing
