#pragma once

#include <string>
#include <vector>

namespace kavelo::platform {

// The program's command-line arguments as UTF-8, the program's own name first. On Windows
// they are read from the wide command line (the narrow `argv` has lost every character
// outside the ANSI code page); elsewhere they are `argv` as given.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace kavelo::platform
