// Output on its way to standard output, collected so that a long run to a
// file or a pipe costs few writes. The first write the host refuses ends the
// output for good: what was pending and all that comes later is dropped, so
// that the refusal the program reports is the first one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "errors/error_code.h"

namespace tolka {

class PendingOutput {
 public:
  // Enough that a run to a file or a pipe costs few writes; the console's
  // writers flush a terminal sooner, on their own frame clock.
  static constexpr std::size_t flush_threshold = 64 * 1024;

  PendingOutput() { bytes_.reserve(flush_threshold * 2); }

  // Keeps bytes unless the output was refused. Returns whether as much is
  // pending as should go out now.
  bool add(std::string_view bytes) {
    if (refusal_ != ErrorCode::none) return false;
    bytes_.append(bytes);
    return bytes_.size() >= flush_threshold;
  }
  std::string_view bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  // The host took the first count bytes, then refused with refusal (none:
  // it did not refuse).
  void written(std::size_t count, ErrorCode refusal) {
    if (refusal != ErrorCode::none) {
      if (refusal_ == ErrorCode::none) refusal_ = refusal;
      bytes_.clear();
    } else {
      bytes_.erase(0, count);
    }
  }
  // The first refusal, or none.
  ErrorCode refusal() const { return refusal_; }

 private:
  std::string bytes_;
  ErrorCode refusal_ = ErrorCode::none;
};

}  // namespace tolka
