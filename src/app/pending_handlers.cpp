// Callbacks whose handlers are not built yet, and the confirmed-action runs of those areas.
// Every entry here does nothing. An area that gets its handlers removes its entries from this
// file and installs the real ones from its own install_<area>_handlers (handlers.cpp calls it);
// the start-up check stops the program when a callback ends up with two handlers or none.

#include "app/action_runs.h"
#include "app/handler_frame.h"

namespace kavelo::app {

void install_pending_handlers(const SharedState&, MainWindow&) {}

}  // namespace kavelo::app
