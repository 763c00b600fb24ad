// The console as the program found it, and the one restoration of it at
// whatever end the process takes: the normal end, a console event that ends
// it (Ctrl+C or Ctrl+Break while the keyboard is not the input, the window
// closed) or a crash.
#pragma once

#include <windows.h>

namespace tolka {

// The modes to put back on the console's input and output handles; a null
// handle is left alone.
void remember_console_modes(HANDLE input, DWORD input_mode, HANDLE output, DWORD output_mode);

// Reads the cursor's size and visibility and the text colours of the output
// handle given to remember_console_modes, to put them back at the end.
void remember_console_screen();

// From now on the ending console events and crashes restore the console first.
void restore_console_on_abnormal_end();

// Puts the cursor, the colours and the modes back; only the first call in
// the process does anything.
void restore_console();

}  // namespace tolka
