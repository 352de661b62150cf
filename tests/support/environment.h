#pragma once

#include <cstdlib>

namespace kavelo::testing {

// Sets or removes a variable of this process's environment (inherited by the programs it
// starts): setenv/unsetenv where the system has them, _putenv_s on Windows.
inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void unset_env(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

}  // namespace kavelo::testing
