/*
 * Turns five signals that would end the process into a flag the program polls.
 */
#include "cli/abort_signal.h"

#include <csignal>
#include <initializer_list>

namespace kv::cli {

namespace {

volatile std::sig_atomic_t signalled = 0;

void OnSignal(int) { signalled = 1; }

}  // namespace

void InstallAbortSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART a blocked read returns with EINTR, so Ctrl-C ends a passphrase prompt.
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaction(signal, &action, nullptr);
}

bool AbortSignalled() { return signalled != 0; }

}  // namespace kv::cli
