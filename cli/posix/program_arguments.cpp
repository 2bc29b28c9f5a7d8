/*
 * Collects the arguments after the program's name, unchanged and in order.
 */
#include "cli/program_arguments.h"

namespace kv::cli {

TProgramArguments ProgramArguments(int argc, char** argv) {
    TProgramArguments arguments;
    arguments.Values.assign(argv + 1, argv + argc);
    return arguments;
}

}  // namespace kv::cli
