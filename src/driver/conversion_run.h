// The run over the areas: counting them, then for each in turn the key poll
// (Escape stops), reading the area and its step of the conversion, and at
// the end the cleared status line and "Done!".
#pragma once

#include <cstdint>

#include "driver/console.h"
#include "driver/failure.h"
#include "driver/program_state.h"
#include "files/echomail_area_record.h"
#include "files/message_base_record.h"
#include "files/record_file.h"

namespace tolka {

// What the run does, told as it happens, for whoever follows it (the
// inspection tool's preview); the program itself listens to nothing. Each
// call comes once the step it tells of has been done.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The areas are counted; nothing else has been opened yet.
  virtual void areas_counted(std::int32_t /*areas*/) {}
  // Area n's step has begun: its area is read and the message base file is
  // open for it.
  virtual void area_begins(std::int32_t /*n*/) {}
  // Area n is passthru: nothing is written for it.
  virtual void area_skipped(std::int32_t /*n*/, const EchomailAreaRecord& /*area*/) {}
  // Area n was written as the given record of the message base file.
  virtual void record_written(std::int32_t /*n*/, std::int32_t /*record*/,
                              const MessageBaseRecord& /*written*/) {}
  // The run has ended after "Done!".
  virtual void run_ended() {}
  // The run fails at failure.step; the Failure leaves run_conversion once
  // this returns. An observer may end its caller its own way instead, by
  // throwing.
  virtual void run_failed(const Failure& /*failure*/) {}
};

// Counts the areas of the definition file and converts them; expects the
// paths set. Raises Failure on any error.
void run_conversion(ProgramState& state, RecordFile& definition_file, RecordFile& message_base_file,
                    Console& console, RunObserver& observer);

}  // namespace tolka
