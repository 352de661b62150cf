#pragma once

namespace kavelo::updater {

// True once global_init() has succeeded; where it may run on any thread, it is run first
// when it has not been (private to the updater library).
bool ensure_global_init();

}  // namespace kavelo::updater
