/*
 * Turns short area descriptions into the fixed-size binary records of a definition file. Each
 * description passes through area_record, which fills one record field by field, and adf_file
 * joins the records in list order. The sample and numbered lists supply ready-made descriptions.
 */
#include "tools/adf_builder.h"

#include <algorithm>

namespace tolka::fixtures {
namespace {

// Stores a length byte followed by the characters, so a field 10 bytes wide holds at most 9. The
// width must be from 1 to 256 for the length to fit its byte. Bytes after the text are left as
// they were.
void put_text(EchomailAreaRecord& record, RecordField field, const std::string& text) {
  const std::size_t length = std::min(text.size(), field.width - 1);
  record.bytes[field.offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length,
              record.bytes.begin() + static_cast<std::ptrdiff_t>(field.offset + 1));
}

}  // namespace

EchomailAreaRecord area_record(const AdfArea& area) {
  EchomailAreaRecord record;
  record.set_byte(echomail_area::end_mark, area.end_mark);
  put_text(record, echomail_area::area_name, area.name);
  record.set_byte(echomail_area::group_letter, static_cast<std::uint8_t>(area.group_letter));
  // The flag is stored as a letter, not as 0 or 1.
  record.set_byte(echomail_area::passthru_flag, area.passthru ? 'T' : 'F');
  put_text(record, echomail_area::area_path, area.path);
  put_text(record, echomail_area::extra_text, area.extra);
  return record;
}

std::string adf_file(const std::vector<AdfArea>& areas) {
  std::string bytes;
  bytes.reserve(areas.size() * echomail_area::record_size);
  for (const AdfArea& area : areas) {
    const EchomailAreaRecord record = area_record(area);
    // Appended by length, so zero bytes inside a record are kept.
    bytes.append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
  }
  return bytes;
}

// No entry names an end mark, so each takes the default of 1.
std::vector<AdfArea> sample_areas() {
  return {
      {"FIDONEWS", 'A', false, "C:\\MAIL\\ECHO\\FIDONEWS\\", "FidoNews weekly"},
      {"NET_DEV", 'A', false, "C:\\MAIL\\ECHO\\NETDEV\\", "Network developers"},
      {"BADMAIL", 0, true, "C:\\MAIL\\BAD\\", "Passed through, never stored"},
      {"SYSOP.CHAT", 'B', false, "C:\\MAIL\\ECHO\\SYSOP\\", "Sysops only"},
      {"DOS_HELP", 'C', false, "C:\\MAIL\\ECHO\\DOSHELP\\", "Help with MS-DOS"},
      {"LOCAL.ECHO", 0, false, "C:\\MAIL\\LOCAL\\", "Our own users"},
      {"NODELIST", 'Z', true, "C:\\MAIL\\NODELIST\\", "Nodelist segments"},
      {"RETRO.COMPUTING", 'C', false, "C:\\MAIL\\ECHO\\RETRO\\", "Old machines, kept alive"},
      {"ELECTRONICS", 'D', false, "D:\\MSGBASE\\AREAS\\HOBBY\\ELECTRONICS.AND.RADIO\\",
       "A path longer than the message base holds"},
      {"HAM_RADIO", 'D', false, "D:\\MSGBASE\\HAM\\", "Amateur radio"},
      {"TEST", 0, true, "C:\\MAIL\\TEST\\", "Test messages"},
      {"ANNOUNCE", 'A', false, "C:\\MAIL\\ECHO\\ANNOUNCE\\", "Announcements"},
  };
}

// Area 1 gets group B, area 26 gets A again, and area 28 gets C and is passthru, as 28 divides by
// 7.
AdfArea numbered_area(int i) {
  const std::string number = std::to_string(i);
  return {"AREA." + number, static_cast<char>('A' + i % 26), i % 7 == 0,
          "C:\\MAIL\\ECHO\\E" + number + "\\", "Area number " + number};
}

// n must not be negative, since it is converted to an unsigned size; 0 gives an empty list.
std::vector<AdfArea> numbered_areas(int n) {
  std::vector<AdfArea> areas;
  areas.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) areas.push_back(numbered_area(i));
  return areas;
}

}  // namespace tolka::fixtures
