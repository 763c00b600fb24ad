// Standard input, output and error as a process started by cron or a
// service supervisor may find them: closed.
#pragma once

namespace tolka {

// Gives each closed descriptor of 0, 1 and 2 a stand-in that still behaves
// as closed, so that no file opened later takes its number (the status text
// would then be written into a data file, or its bytes read as keys).
// Called first thing, before any file is opened.
void occupy_closed_standard_descriptors();

}  // namespace tolka
