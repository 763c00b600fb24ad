// The message base area file (MBASES.DAT) as a table a person can read:
// every record with its name, short name, message path, the four condition
// texts, group index and area number, and every text field whose length
// byte is larger than the field flagged.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tolka::show {

std::string message_base_listing(std::span<const std::uint8_t> file, bool utf8);

}  // namespace tolka::show
