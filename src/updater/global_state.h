#pragma once

namespace kavelo::updater {

// True once global_init() has succeeded (private to the updater library).
bool global_init_done();

}  // namespace kavelo::updater
