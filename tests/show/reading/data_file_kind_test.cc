#include "show/reading/data_file_kind.h"

#include <gtest/gtest.h>

namespace tolka::show {
namespace {

TEST(DataFileKind, ByNameInAnyCaseElseByRecordSize) {
  struct Case {
    std::string_view path;
    std::uint64_t size;
    DataFileKind expected;
  };
  using enum DataFileKind;
  const Case cases[] = {
      {"DBRIDGE.ADF", 0, definitions},
      {"C:\\DBRIDGE\\dbridge.adf", 272, definitions},  // the name wins over the size
      {"/srv/bbs/Mbases.Dat", 1779, message_bases},
      {"data\\MBASES.DAT", 0, message_bases},
      {"areas.bak", 3 * 1779, definitions},
      {"areas.bak", 3 * 1779 + 5, unknown},
      {"base.bak", 9 * 272, message_bases},
      {"base.bak", 0, unknown},                 // empty: a whole number of both
      {"base.bak", 1779 * 272, unknown},        // a whole number of both
      {"DBRIDGE.ADF.OLD", 272, message_bases},  // only the whole name counts
      {"XDBRIDGE.ADF", 100, unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data_file_kind(c.path, c.size), c.expected) << c.path << " " << c.size;
  }
}

}  // namespace
}  // namespace tolka::show
