#include "app/program.h"
#include "updater/updater_config.h"

int main(int argc, char** argv) {
    // The HTTPS client's global set-up is not thread-safe, so it runs before any thread
    // exists. A failure needs no handling here: every update run then reports it.
    static_cast<void>(kavelo::updater::global_init());
    return kavelo::app::run_program(argc, argv);
}
