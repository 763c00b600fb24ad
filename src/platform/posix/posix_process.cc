#include "platform/posix/posix_process.h"

#include <cstdint>

namespace tolka {
namespace {

std::string join_arguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace

PosixProcess::PosixProcess(int argc, char** argv) : tail_(join_arguments(argc, argv)) {}

std::uint16_t PosixProcess::load_segment() const {
  // The page the code was loaded at, which address-space randomisation moves
  // from run to run.
  const auto address = reinterpret_cast<std::uintptr_t>(&join_arguments);
  return static_cast<std::uint16_t>((address >> 12) & 0xFFFF);
}

}  // namespace tolka
