#include "app/program.h"
#include "updater/updater_config.h"

int main(int argc, char** argv) {
    // Where the HTTPS client's global set-up is not thread-safe, it runs before any thread
    // exists; elsewhere the first update run does it. A failure needs no handling here:
    // every update run then reports it.
    if (!kavelo::updater::init_from_any_thread()) static_cast<void>(kavelo::updater::global_init());
    return kavelo::app::run_program(argc, argv);
}
