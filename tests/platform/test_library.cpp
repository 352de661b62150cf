// A small shared library that the platform tests load at run time.
#ifdef _WIN32
#define KAVELO_TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define KAVELO_TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

KAVELO_TEST_EXPORT int kavelo_test_answer() { return 42; }
KAVELO_TEST_EXPORT int kavelo_test_add(int a, int b) { return a + b; }
