#include "app/handler_frame.h"

namespace kavelo::app {

void install_handlers(const SharedState& state, MainWindow& window) {
    install_feedback_handlers(state, window);
    install_list_handlers(state, window);
    install_pending_handlers(state, window);
}

}  // namespace kavelo::app
