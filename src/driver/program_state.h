// The state of one run: the two paths, the two record buffers and the
// counters. One instance lives for the whole run; nothing is allocated per
// area.
#pragma once

#include <cstdint>

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "platform/file_system.h"

namespace tolka {

struct ProgramState {
  TypedPath definition_path;
  TypedPath message_base_path;
  EchomailAreaRecord area;
  MessageBaseRecord message_base;
  std::int32_t area_count = 0;
  std::int32_t current_area = 0;
  std::int32_t output_count = 0;
};

}  // namespace tolka
