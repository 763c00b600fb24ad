// The state of one run: the two paths (each also as typed), the two record
// buffers and the counters. One instance lives for the whole run, owned by the main sequence;
// nothing is allocated per area.
#pragma once

#include <cstdint>
#include <string>

#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "platform/file_system.h"

namespace tolka {

struct ProgramState {
  std::string definition_path;
  std::string message_base_path;
  // The same texts before upper-casing, letter for letter.
  std::string typed_definition_path;
  std::string typed_message_base_path;
  EchomailAreaRecord area;
  MessageBaseRecord message_base;
  std::int32_t area_count = 0;
  std::int32_t current_area = 0;
  std::int32_t output_count = 0;

  FilePath definition_file_path() const { return {definition_path, typed_definition_path}; }
  FilePath message_base_file_path() const { return {message_base_path, typed_message_base_path}; }
};

}  // namespace tolka
