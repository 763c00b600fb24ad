// The terminal as the program found it, and the one restoration of it at
// whatever end the process takes: the normal end, or a signal (sent, a closed
// output pipe or a crash), whose handler restores and then lets the signal
// end the process as it would have, so the exit status still shows it.
#pragma once

#include <string_view>

namespace tolka {

// Puts standard input, a terminal, into raw mode at once (TCSANOW, so keys
// typed ahead are kept): no echo, no line editing, no signals from keys, no
// flow control. A read returns as soon as one byte is there.
void enter_raw_keyboard_mode();

// The bytes written to standard output when the terminal is restored.
void set_terminal_restore_bytes(std::string_view bytes);

// From now on the terminating and crash signals restore the terminal first.
// While one is handled the others wait, so two that come together (SIGTERM
// and SIGHUP when a session ends) still leave the terminal whole.
// Signals the process was started with ignored stay ignored. Installed in
// every mode, with or without a terminal: a signal left to its default
// action ends the process inside a write, which the kernel may then cut at
// a page edge. Handled, the write goes on to its end. Later calls do nothing.
void restore_terminal_on_signals();

// While one lives, a signal that asks the process to end (not a crash) waits
// until it is gone, then takes effect: a record is written whole or not at
// all, even where a write can be interrupted part-way (FUSE, NFS).
class DeferredEndSignals {
 public:
  DeferredEndSignals();
  ~DeferredEndSignals();
  DeferredEndSignals(const DeferredEndSignals&) = delete;
  DeferredEndSignals& operator=(const DeferredEndSignals&) = delete;
};

// Writes the restore bytes and puts back the original keyboard mode; only
// the first call in the process does anything.
void restore_terminal();

}  // namespace tolka
