// Standard input, output and error as a process started by cron or a
// service supervisor may find them: closed.
#pragma once

namespace tolka {

// Gives each closed descriptor of 0, 1 and 2 a stand-in that still behaves
// as closed: a read gives the end of input, a write is refused. So no file
// opened later takes its number (the status text would then be written into
// a data file, or its bytes read as keys). Called first thing, before any
// file is opened. False when a descriptor could not be given one (the
// descriptor limit leaves no room, and no pipe can be made either): then no
// data file may be opened at all. The null device is a parameter for tests.
bool occupy_closed_standard_descriptors(const char* null_device = "/dev/null");

}  // namespace tolka
