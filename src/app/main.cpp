#include "app/program.h"

int main(int argc, char** argv) { return kavelo::app::run_program(argc, argv); }
