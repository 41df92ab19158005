/*
 * Hands the command line and game definition to the runtime and returns its result as the exit
 * code.
 */
#include "runtime/app.h"
#include "shell/rooms.h"

int main(int argc, char** argv) { return rt::run_app(argc, argv, game::definition()); }
