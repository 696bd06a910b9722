/*
 * Converts between the stored bytes of a field and its text in a dump, keeping no state between
 * calls. FormatValue and ParseValue are each other's inverse and choose by field type: blobs and
 * memos, then strings, then the fixed-width types, which go to the shared value text functions.
 * Neither handles backslashes, so Unescape belongs before ParseValue and Escape after FormatValue.
 */
#include "tools/talcdb/value_text.h"

#include <charconv>
#include <cstring>

#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/value_text_form.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

// The value is escaped so that a TAB or line end in it cannot break up the message.
[[noreturn]] void Refuse(const TFieldEntry& field, std::string_view text, std::string_view why) {
  throw TToolError(fmt::format(kMsgValueDoesNotFit, Escape(text), field.name, why));
}

std::string HexOf(const std::uint8_t* bytes, std::size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

// Going byte by byte is sound for UTF-8, whose multi-byte characters contain no byte below 0x80.
// The backslash needs its own escape, or a stored backslash followed by t would be read back as a
// TAB.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end yields '\0' here and is refused by the default case like an
    // unknown letter.
    const char next = i + 1 < text.size() ? text[++i] : '\0';
    switch (next) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        throw TToolError(fmt::format(kMsgBadBackslash, text));
    }
  }
  return out;
}

std::string FormatValue(const TFieldEntry& field, const std::uint8_t* p, std::size_t size,
                        TTextEncoding encoding) {
  // Memos are blob types as well, so this test comes before the one for strings.
  if (IsBlobType(field.type)) {
    return IsMemoType(field.type)
               ? StoredToUtf8(std::string_view(reinterpret_cast<const char*>(p), size), encoding)
               : HexOf(p, size);
  }
  if (IsTextType(field.type)) return StoredToUtf8(GetText(p, static_cast<int>(size)), encoding);
  return ValueText(field.type, TValueView{p, size}, TValueTextForm::kExact);
}

std::vector<std::uint8_t> ParseValue(const TFieldEntry& field, std::string_view text,
                                     TTextEncoding encoding) {
  std::vector<std::uint8_t> out;
  std::string stored;
  const std::string_view given = text;  // as the user wrote it, for messages
  const bool textual = IsTextType(field.type) || IsMemoType(field.type);
  if (textual) {
    if (!Utf8ToStored(text, encoding, stored))
      Refuse(field, text, fmt::format(kMsgFitsEncoding, TextEncodingName(encoding)));
    // From here on text views the converted bytes, so stored must outlive this block, and messages
    // need given to show the user's UTF-8.
    text = stored;
  }
  if (IsBlobType(field.type)) {
    if (IsMemoType(field.type)) return std::vector<std::uint8_t>(text.begin(), text.end());
    if (text.size() % 2 != 0) Refuse(field, text, kMsgFitsHex);
    for (std::size_t i = 0; i < text.size(); i += 2) {
      std::uint8_t byte = 0;
      const auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
      // from_chars stops at the first character that is no hex digit: "1G" gives 1 without an
      // error, and the end pointer alone shows that a character was left over.
      if (ec != std::errc() || p != text.data() + i + 2) Refuse(field, text, kMsgFitsHex);
      out.push_back(byte);
    }
    return out;
  }
  if (IsTextType(field.type)) {
    if (text.size() > static_cast<std::size_t>(field.size)) {
      Refuse(field, given,
             encoding == TTextEncoding::kUtf8 ? fmt::format(kMsgFitsUtf8Bytes, field.size)
                                              : fmt::format(kMsgFitsCharacters, field.size));
    }
    if (text.find('\0') != std::string_view::npos) Refuse(field, given, kMsgFitsNoZeroByte);
    // One byte more than the size leaves a zero after even the longest text.
    out.assign(static_cast<std::size_t>(field.size) + 1, 0);
    std::memcpy(out.data(), text.data(), text.size());
    return out;
  }
  if (field.type == ftAutoInc && text.empty()) text = "0";  // assigned from the counter
  out.assign(LayoutWidth(ValueLayoutOf(field.type)), 0);
  if (!ParseValueText(field.type, text, out.data())) {
    const char* form = ValueTextFormName(field.type);
    Refuse(field, text, form != nullptr ? form : kMsgFitsNoType);
  }
  return out;
}

}  // namespace talcdb::tool
