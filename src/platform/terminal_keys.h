// Keys as a terminal sends them, turned into the keys of a PC keyboard: an
// ordinary key is one byte; an extended key (arrows, Home/End, PgUp/PgDn,
// Ins/Del, F1-F12) is a zero byte followed by its PC scan code. Modifier keys
// held with an extended key are ignored. The POSIX console reads keys this
// way; kept free of the host's headers so the mapping is tested anywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolka {

struct DecodedKey {
  // How many bytes at the front of the input the key took; 0 when the input
  // is empty or may be the start of a longer sequence that has not all
  // arrived yet.
  std::size_t length = 0;
  // The key; empty for a sequence that is not a known key, which is taken
  // as a whole and dropped.
  std::string key;
};

// The key at the front of bytes. With complete false, a sequence cut short
// by the end of bytes waits for more (length 0); with complete true (no more
// bytes came in time) a lone Escape is the Escape key and any other unfinished
// sequence is dropped as one unknown key.
DecodedKey decode_key(std::string_view bytes, bool complete);

}  // namespace tolka
