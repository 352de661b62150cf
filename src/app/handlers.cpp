#include "app/handler_frame.h"

#include "app/backup_handlers.h"
#include "app/document_action_handlers.h"
#include "app/feedback.h"
#include "app/form_handlers.h"
#include "app/list_handlers.h"
#include "app/recognition_runs.h"
#include "app/relation_handlers.h"
#include "app/save_handlers.h"
#include "app/settings_handlers.h"
#include "app/trash_handlers.h"
#include "app/update_runs.h"

namespace kavelo::app {

void install_handlers(const SharedState& state, MainWindow& window) {
    install_feedback_handlers(state, window);
    install_list_handlers(state, window);
    install_form_handlers(state, window);
    install_save_handlers(state, window);
    install_trash_handlers(state, window);
    install_document_action_handlers(state, window);
    install_settings_handlers(state, window);
    install_relation_handlers(state, window);
    install_recognition_handlers(state, window);
    install_backup_handlers(state, window);
    install_update_handlers(state, window);
}

}  // namespace kavelo::app
