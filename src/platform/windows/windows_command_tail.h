// The command tail of a Windows process: its command line after the program
// name, exactly as typed.
#pragma once

#include <string_view>
#include <vector>

namespace tolka {

// Skips the program name the way the C runtime finds it (each quote toggles
// quoting; the name ends at the first blank or tab outside quotes) and
// returns everything after it, the separating blanks and any runs of blanks
// included. Quotes in the rest are ordinary characters.
std::wstring_view command_tail_of(std::wstring_view command_line);

// The command tail as the program reads it: without the blanks and tabs at
// its end. cmd.exe takes a redirection out of the line but leaves the blank
// before it (`tolka A B >LOG` hands over "A B "), and a batch line may end
// in blanks nobody sees; no Windows folder name ends in one.
std::wstring_view without_trailing_blanks(std::wstring_view tail);

// The words of a command tail as typed, quotes and backslashes kept: split
// where the C runtime splits them (at blanks and tabs outside quotes; a
// quote after an odd number of backslashes is no quote), so that word n
// here is the text of the runtime's word n.
std::vector<std::wstring_view> typed_words_of(std::wstring_view tail);

}  // namespace tolka
