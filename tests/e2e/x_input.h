#pragma once

// Input sent to a window through a real X server, the way the program meets the keyboard and
// the mouse under X: key presses and button clicks as X events addressed to the window (which
// the toolkit's X backend reads like any other), and pointer moves by warping the server's own
// pointer. Also the start of a private Xvfb server. Xlib's headers stay in x_input.cpp.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/e2e_support.h"

namespace kavelo::testing {

// A private X server (Xvfb) on a free display; it ends with the object.
class PrivateXServer {
public:
    // Starts the server with its log under `dir`; display() is empty when it did not start.
    PrivateXServer(const char* xvfb_program, const std::filesystem::path& dir);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty.
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

class XInput {
public:
    // Connects to `display_name` (":3"); connected() tells whether that worked.
    explicit XInput(const std::string& display_name);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool connected() const { return display_ != nullptr; }

    // A press and a release of the key named by the X key symbol `keysym` ("Tab", "Escape",
    // "a"), with Shift held when `shift`, addressed to `window`.
    void key(std::uint64_t window, const char* keysym, bool shift = false);
    // A press and release of `button` (1 the left one) at (x, y) in the window's coordinates.
    // Button events carry the server's time, as a real mouse's do: the toolkit's lists pass
    // over a wheel notch that is not later than the last pointer event they saw.
    void click(std::uint64_t window, int x, int y, unsigned button = 1);
    // One notch of the mouse wheel at (x, y): X's buttons 4 (up) and 5 (down).
    void wheel(std::uint64_t window, int x, int y, bool down);
    // Moves the server's pointer to (x, y) in the window's coordinates.
    void move_pointer(std::uint64_t window, int x, int y);

private:
    unsigned long next_time();
    void send_button(std::uint64_t window, int x, int y, unsigned button, unsigned long time);

    void* display_ = nullptr;
    unsigned long last_time_ = 0;
};

}  // namespace kavelo::testing
