// Form recognition runs. The worker, its hand-back and the re-run callback are built with the
// extraction; until then a start changes nothing.

#include "app/recognition_runs.h"

namespace kavelo::app {

void start_recognition(AppState&, MainWindow&, bool) {}

}  // namespace kavelo::app
