// The words of a command line for a program that takes them one by one, as
// the host's shell or C runtime splits them (the converter takes its whole
// command tail instead, see process_host.h).
#pragma once

#include <string>
#include <vector>

namespace tolka {

// The words after the program's name, each in UTF-8 where the host's names
// are text (Windows), else the bytes as given; the host's own word for the
// help ("/?" on Windows) is given as "--help". main's argc and argv are the
// words themselves on POSIX; Windows splits its wide command line again.
std::vector<std::string> program_arguments(int argc, char** argv);

// The same words as the command line spells them, one for each word of
// program_arguments: where the host hands a program its command line as one
// text (Windows), each word's text in it, quotes and backslashes kept, the
// way the converter reads its command tail; else the words themselves.
std::vector<std::string> program_arguments_as_typed(int argc, char** argv);

}  // namespace tolka
