// Stands in for the browser in the Windows tests: appends the address it is
// asked to open (its one argument) as a line to the file named by KV_URL_LOG.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* log = std::getenv("KV_URL_LOG");
    if (!log || argc < 2) return 1;
    FILE* out = std::fopen(log, "ab");
    if (!out) return 1;
    std::fprintf(out, "%s\n", argv[1]);
    return std::fclose(out) == 0 ? 0 : 1;
}
