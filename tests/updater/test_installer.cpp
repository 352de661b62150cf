// Stands in for a release's installer in the updater's tests: a real program of this
// system (an .exe on Windows) that leaves "<its own path>.started" beside itself, with the
// arguments it was given, one a line.
#include <fstream>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/paths.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args = kavelo::platform::utf8_arguments(argc, argv);
    auto self = kavelo::platform::executable_path();
    if (!self) return 1;
    auto mark = *self;
    mark += ".started";
    std::ofstream out(mark, std::ios::binary);
    out << "started\n";
    for (std::size_t i = 1; i < args.size(); ++i) out << args[i] << "\n";
    return out ? 0 : 1;
}
