#pragma once

// A connection to an X server, enough to find a top-level window by its title and to ask it
// to close as a window manager does. Xlib's headers stay in x_window.cpp: their macros
// (None, Status, Bool) clash with GoogleTest and the project's own names.

#include <cstdint>
#include <optional>
#include <string>

namespace kavelo::testing {

class XConnection {
public:
    // Connects to `display_name` (":3"); connected() tells whether that worked.
    explicit XConnection(const std::string& display_name);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Closes the connection now (before the server goes away, which Xlib takes as fatal).
    void disconnect();

    // The mapped top-level window whose UTF-8 title (_NET_WM_NAME) is `title`, or none.
    std::optional<std::uint64_t> find_window(const std::string& title) const;

    // Sends the WM_DELETE_WINDOW request a window manager sends when the user clicks the
    // window's close button.
    void request_close(std::uint64_t window) const;

private:
    void* display_ = nullptr;
};

}  // namespace kavelo::testing
