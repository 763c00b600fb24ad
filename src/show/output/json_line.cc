/*
 * Builds a JSON object by appending to the caller's string: the constructor writes the opening
 * brace, the value methods add members, and end() closes the line. Each value method calls
 * member() first, which places the comma and the name, so the order of calls is the order of the
 * members. Strings take one of two paths, DOS bytes converted to UTF-8 or text that is UTF-8
 * already, and both share the same escaping. end() must come last and once, as nothing closes the
 * object otherwise.
 */
#include "show/output/json_line.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace tolka::show {
namespace {

// The escape of a byte JSON does not allow in a string as it is, or 0.
char short_escape(unsigned char byte) {
  switch (byte) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

// Escapes the byte when it is a quote, a backslash or a control byte;
// false when it needs none.
bool append_escaped(std::string& out, unsigned char byte) {
  if (const char escape = short_escape(byte); escape != 0) {
    out += '\\';
    out += escape;
    return true;
  }
  // 0x7F is escaped along with the bytes below 0x20, though JSON would allow it as it is.
  if (byte < 0x20 || byte == 0x7F) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
    return true;
  }
  return false;
}

// The JSON string for DOS bytes, quotes included.
void append_json_dos_string(std::string& out, std::string_view bytes) {
  out += '"';
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (append_escaped(out, byte)) continue;
    if (byte < 0x80) {
      out += c;
    } else {
      // Bytes from 0x80 up are one DOS character each but several bytes in UTF-8: 0x81 is "ü" and
      // goes out as 0xC3 0xBC.
      append_utf8(out, cp437_character(byte));
    }
  }
  out += '"';
}

// The JSON string for a UTF-8 text, quotes included.
void append_json_utf8_string(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    // Going byte by byte is sound, because the bytes of a multi-byte UTF-8 character are all 0x80
    // or above and so never match an escape.
    if (!append_escaped(out, static_cast<unsigned char>(c))) out += c;
  }
  out += '"';
}

}  // namespace

JsonLine::JsonLine(std::string& out) : out_(out) { out_ += '{'; }

void JsonLine::member(std::string_view name) {
  // first_ is cleared by the first member, so commas stand only between members.
  if (!first_) out_ += ',';
  first_ = false;
  out_ += '"';
  // The name is not escaped, so it must hold no quote, backslash or control byte.
  out_ += name;
  out_ += "\":";
}

void JsonLine::number(std::string_view name, std::uint64_t value) {
  member(name);
  out_ += std::to_string(value);
}

void JsonLine::boolean(std::string_view name, bool value) {
  member(name);
  out_ += value ? "true" : "false";
}

void JsonLine::null(std::string_view name) {
  member(name);
  out_ += "null";
}

void JsonLine::dos_text(std::string_view name, std::string_view bytes) {
  member(name);
  append_json_dos_string(out_, bytes);
}

void JsonLine::text(std::string_view name, std::string_view utf8) {
  member(name);
  append_json_utf8_string(out_, utf8);
}

void JsonLine::numbers(std::string_view name, std::span<const std::uint8_t> values) {
  member(name);
  out_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_ += ',';
    out_ += std::to_string(values[i]);
  }
  out_ += ']';
}

// Serves both overloads of texts; an empty span gives [].
template <typename Texts>
void JsonLine::text_array(std::string_view name, const Texts& texts) {
  member(name);
  out_ += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out_ += ',';
    append_json_utf8_string(out_, texts[i]);
  }
  out_ += ']';
}

void JsonLine::texts(std::string_view name, std::span<const std::string_view> utf8_texts) {
  text_array(name, utf8_texts);
}

void JsonLine::texts(std::string_view name, std::span<const std::string> utf8_texts) {
  text_array(name, utf8_texts);
}

void JsonLine::end() { out_ += "}\n"; }

}  // namespace tolka::show
