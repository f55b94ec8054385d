#pragma once
// Every signal that would end the program by default and can be caught (a closed terminal, Ctrl+C, Ctrl+\,
// a logout, a kill without -9, ...) becomes the root window's close request, so the program ends as the close
// ends it: the transmitter released first, then the settings saved. A broken pipe is ignored instead. A Ctrl+Z
// (SIGTSTP, and SIGTTIN, SIGTTOU) releases the transmitter, then stops the program; the SIGCONT that ends any
// stop is counted for the links.

namespace tavirex::shell {

// Installs the handlers (SDL's own are switched off); a signal ignored from the start stays ignored.
void catch_quit_signals();
// The descriptor a handler writes to (an eventfd), so the sleeping loop wakes; -1: none.
void wake_on_quit_signal(int eventfd);
// True once for each run of arrivals since the last call.
bool take_quit_signal();

} // namespace tavirex::shell
