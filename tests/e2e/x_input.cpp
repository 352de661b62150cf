/*
 * Starts a private X server and reads its display number from a pipe, then sends made-up key and
 * button events to a chosen window over an Xlib connection. The senders fill one XEvent, send it
 * as the press, change it into the release and flush, so both halves share their window and time.
 * Clicks and wheel notches go through send_button with a time from next_time, which rises on each
 * call. Without a connection the input calls do nothing. Xlib takes a lost server as fatal, so an
 * XInput should be destroyed before its PrivateXServer.
 */
#include "e2e/x_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

namespace kavelo::testing {

namespace fs = std::filesystem;

namespace {

Display* as_display(void* display) { return static_cast<Display*>(display); }

int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

PrivateXServer::PrivateXServer(const char* xvfb_program, const fs::path& dir) {
    // The server writes its display number on the report pipe once it is ready.
    ChildProcess::Options options;
    options.program = xvfb_program;
    options.args = {"-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "1600x1000x24"};
    options.log = dir / "xvfb.log";
    options.with_report_pipe = true;
    server_ = std::make_unique<ChildProcess>(options);
    if (!server_->started()) return;
    std::string reported;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The report can arrive in pieces, so only the newline marks the number as complete: "12\n"
    // becomes ":12". The 20 ms wait doubles as the poll's pause and ends the constructor early if
    // the server exits. After 20 seconds without a newline, display_ stays empty.
    while (reported.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (server_->wait_for(std::chrono::milliseconds(20)).has_value()) return;
        reported += server_->take_reports();
    }
    if (reported.find('\n') != std::string::npos) display_ = ":" + reported.substr(0, reported.find('\n'));
}

PrivateXServer::~PrivateXServer() {
    if (server_ && server_->started()) {
        // SIGTERM lets the server shut down in order; the wait gives it up to ten seconds before
        // server_ is destroyed.
        server_->send(SIGTERM);
        server_->wait_for(std::chrono::seconds(10));
    }
}

XInput::XInput(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
    // The handler is process-wide, not tied to this connection, and it is installed even when the
    // connection failed.
    XSetErrorHandler(ignore_error);
}

XInput::~XInput() {
    if (display_) XCloseDisplay(as_display(display_));
}

void XInput::key(std::uint64_t window, const char* keysym, bool shift) {
    Display* display = as_display(display_);
    if (!display) return;
    const KeySym sym = XStringToKeysym(keysym);
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = static_cast<Window>(window);
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = 0;
    event.xkey.time = CurrentTime;
    event.xkey.x = event.xkey.y = event.xkey.x_root = event.xkey.y_root = 1;
    event.xkey.state = shift ? ShiftMask : 0;
    // X key events carry a keycode, not a symbol; the receiver combines it with the state, so "a"
    // with ShiftMask reads as "A".
    event.xkey.keycode = XKeysymToKeycode(display, sym);
    event.xkey.same_screen = True;
    event.type = KeyPress;
    XSendEvent(display, static_cast<Window>(window), True, KeyPressMask, &event);
    event.type = KeyRelease;
    XSendEvent(display, static_cast<Window>(window), True, KeyReleaseMask, &event);
    XFlush(display);
}

unsigned long XInput::next_time() {
    // The server's clock is the monotonic one in milliseconds (32 bits of it).
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Two calls within one millisecond still differ: with last_time_ 5000 and the clock at 5000,
    // the result is 5001. If the masked clock wraps to a small value, last_time_ + 1 wins and the
    // order holds.
    last_time_ = std::max(last_time_ + 1, static_cast<unsigned long>(now.count()) & 0xffffffffUL);
    return last_time_;
}

void XInput::click(std::uint64_t window, int x, int y, unsigned button) {
    send_button(window, x, y, button, next_time());
}

void XInput::send_button(std::uint64_t window, int x, int y, unsigned button, unsigned long time) {
    Display* display = as_display(display_);
    if (!display) return;
    XEvent event{};
    event.xbutton.display = display;
    event.xbutton.window = static_cast<Window>(window);
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.time = time;
    event.xbutton.x = x;
    event.xbutton.y = y;
    Window child = 0;
    XTranslateCoordinates(display, static_cast<Window>(window), DefaultRootWindow(display), x, y,
                          &event.xbutton.x_root, &event.xbutton.y_root, &child);
    event.xbutton.button = button;
    event.xbutton.same_screen = True;
    event.type = ButtonPress;
    event.xbutton.state = 0;
    XSendEvent(display, static_cast<Window>(window), True, ButtonPressMask, &event);
    event.type = ButtonRelease;
    // X reports the buttons held just before an event: none for the press, the button itself for
    // the release. Button 3 gives Button1Mask shifted by 2. X has masks for buttons 1 to 5 only.
    event.xbutton.state = button <= 5 ? (Button1Mask << (button - 1)) : 0;
    XSendEvent(display, static_cast<Window>(window), True, ButtonReleaseMask, &event);
    XFlush(display);
}

void XInput::wheel(std::uint64_t window, int x, int y, bool down) {
    click(window, x, y, down ? Button5 : Button4);
}

void XInput::move_pointer(std::uint64_t window, int x, int y) {
    Display* display = as_display(display_);
    if (!display) return;
    // With no source window the warp is unconditional and the four zeros are ignored; the
    // destination window makes x and y relative to it.
    XWarpPointer(display, 0, static_cast<Window>(window), 0, 0, 0, 0, x, y);
    XFlush(display);
}

}  // namespace kavelo::testing
