#pragma once
// Ctrl-C (SIGINT), SIGTERM, SIGHUP (the terminal closed), SIGQUIT and SIGPIPE
// (the reader of standard output went, as with "| head -1") end a run like
// the progress window's Cancel:
// the handler only records the request; the session notices it at its next
// abort check, cleans up the file in work and stops.
namespace kv::cli {

// Installs the handlers (without restarting interrupted reads, so that a
// question waiting for input ends too).
void InstallAbortSignals();
bool AbortSignalled();

}  // namespace kv::cli
