#include "talcdb/dataset/field.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dataproc/stream.h"
#include "talcdb/dataset/data_set.h"
#include "talcdb/dataset/db_error.h"
#include "talcdb/dataset/messages.h"
#include "talcdb/format/date_text.h"
#include "talcdb/format/messages.h"
#include "talcdb/format/value_codec.h"

namespace talcdb {

namespace {

constexpr std::int64_t kDayZero = kDayOf18991230;
constexpr auto kMsPerDay = static_cast<double>(kMillisecondsPerDay);

bool IsDateType(TFieldType t) {
  const TValueKind k = ValueKindOf(t);
  return k == TValueKind::kDate || k == TValueKind::kTime || k == TValueKind::kDateTime;
}

// A text counts only when all of it parses: "12" gives 12, while "12x" and "" fail. out may be
// overwritten even on failure, so read it only after true.
bool ToNumber(const TVariant& value, double& out) {
  if (const auto* b = std::get_if<bool>(&value)) return out = *b ? 1 : 0, true;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return out = double(*i), true;
  if (const auto* d = std::get_if<double>(&value)) return out = *d, true;
  if (const auto* s = std::get_if<std::string>(&value)) {
    char* end = nullptr;
    out = std::strtod(s->c_str(), &end);
    return !s->empty() && end != nullptr && *end == '\0';
  }
  return false;
}

// Room for a field's value as the data set gives it, with a zero byte past
// the widest text, zeroed: on the stack for the common widths.
class TValueBytes {
 public:
  // At least 8 bytes, since a double may be read from here whatever the stored width, plus the
  // closing zero byte. A data size of 255 makes 256 and still fits small_; 256 goes to the vector.
  explicit TValueBytes(std::int32_t dataSize)
      : size_(static_cast<std::size_t>(std::max(dataSize, 8)) + 1) {
    if (size_ > sizeof small_)
      large_.assign(size_, 0);
    else
      std::memset(small_, 0, size_);
  }
  std::uint8_t* Data() { return size_ > sizeof small_ ? large_.data() : small_; }
  TValueView View() { return TValueView{Data(), size_}; }

 private:
  std::size_t size_;
  std::uint8_t small_[256];
  std::vector<std::uint8_t> large_;
};

}  // namespace

TField::TField(TDataSet& dataSet, std::string name, TFieldType type, std::int32_t size,
               TFieldKind kind, int fieldNo)
    : dataSet_(dataSet),
      name_(std::move(name)),
      type_(type),
      size_(size),
      kind_(kind),
      fieldNo_(fieldNo) {}

std::int32_t TField::DataSize() const {
  if (IsBlobType(type_)) return 0;
  // A type without a fixed width counts as 0, so callers can size buffers from the result.
  const std::int64_t width = StoredWidth(type_, size_);
  return width < 0 ? 0 : static_cast<std::int32_t>(width);
}

bool TField::IsNull() const {
  // Null and empty are the same for a blob, and finding out reads its text. Other types pass no
  // buffer and use just the returned flag.
  if (IsBlob()) return AsString().empty();
  return !dataSet_.GetFieldData(*this, nullptr);
}

// Native forms: the stored encoding, except that date types read as a
// double day count from 1899-12-30 (the dataset converts).
std::optional<std::string> TField::Text() const {
  TValueBytes b(DataSize());
  if (!dataSet_.GetFieldData(*this, b.Data())) return std::nullopt;
  return std::string(TextOfValue(b.View()));
}

TVariant TField::Value() const {
  if (ValueLayoutOf(type_) == TValueLayout::kText) {
    std::optional<std::string> text = Text();
    if (!text) return {};
    return std::move(*text);
  }
  TValueBytes b(DataSize());
  if (!dataSet_.GetFieldData(*this, b.Data())) return {};
  const TValueView v = b.View();
  switch (ValueKindOf(type_)) {
    case TValueKind::kInteger:
      return ReadInteger(v, type_);
    case TValueKind::kBoolean:
      return ReadBoolean(v);
    default:
      return ReadFloat64(v);  // float, currency and the date types
  }
}

void TField::SetValue(const TVariant& value) {
  if (VarIsNull(value)) {
    dataSet_.SetFieldData(*this, nullptr);
    return;
  }
  std::vector<std::uint8_t> b(static_cast<std::size_t>(std::max(DataSize(), 8)), 0);
  if (ValueLayoutOf(type_) == TValueLayout::kText) {
    const std::string text = VarToStr(value);
    // A text for a record must fit its field; a search key is cut to the
    // field's size, at a character boundary of the file's encoding, as the
    // stored texts it is compared with are. Both end with a zero byte.
    const auto limit = static_cast<std::size_t>(std::max(size_, 0));
    const TDataSetState state = dataSet_.State();
    if (text.size() > limit && (state == dsEdit || state == dsInsert))
      DatabaseError(fmt::format(kMsgValueTooLong, text.size(), name_, limit));
    const std::size_t n = CutAtCharacter(text, static_cast<std::size_t>(std::max(size_, 0)),
                                         dataSet_.TextCollation().Encoding());
    std::memcpy(b.data(), text.data(), n);
    dataSet_.SetFieldData(*this, b.data());
    return;
  }
  double number = 0;
  if (!ToNumber(value, number)) {
    // The value, then the field's name; a value that holds "{}" stays as it is.
    DatabaseError(fmt::format(kMsgInvalidValue, VarToStr(value), name_));
  }
  switch (ValueKindOf(type_)) {
    case TValueKind::kInteger:
      WriteInteger(type_, std::llround(number), b.data());
      break;
    case TValueKind::kBoolean:
      WriteBoolean(number != 0, b.data());
      break;
    default:
      WriteFloat64(number, b.data());
      break;
  }
  dataSet_.SetFieldData(*this, b.data());
}

std::string TField::AsString() const {
  // A text without a variant between (null reads as empty).
  if (ValueLayoutOf(type_) == TValueLayout::kText) return Text().value_or(std::string());
  const TVariant v = Value();
  if (VarIsNull(v) || !IsDateType(type_)) return VarToStr(v);
  const double days = std::get<double>(v);
  // Shifts the count to the day numbers of the file and rounds to whole milliseconds, so that a
  // fraction such as 12:34:56 does not lose a second to binary error.
  const double ms = std::round((days + kDayZero) * kMsPerDay);
  std::optional<std::string> text;
  // floor, not truncation, splits day and time, so the time is not negative before 1899-12-30:
  // -1.25 is day -2 with 0.75 left, which is 64800000 ms or 18:00:00.
  if (type_ == ftDate)
    text = DateText(static_cast<std::int64_t>(std::floor(days)) + kDayZero);
  else if (type_ == ftTime)
    text = TimeText(static_cast<std::int64_t>(std::round((days - std::floor(days)) * kMsPerDay)));
  else
    text = DateTimeText(ms);
  return text.value_or("");
}

// On a field that is not text this takes numeric text; "seven" raises the invalid value error.
void TField::SetAsString(const std::string& text) { SetValue(text); }

std::int64_t TField::AsInteger() const {
  double n = 0;
  // Null and text that is not a number read as 0 here and in AsFloat.
  return ToNumber(Value(), n) ? static_cast<std::int64_t>(std::llround(n)) : 0;
}

double TField::AsFloat() const {
  double n = 0;
  return ToNumber(Value(), n) ? n : 0.0;
}

bool TField::AsBoolean() const { return AsFloat() != 0; }

// An empty blob gives an empty text, not a null variant; ask IsNull() instead.
TVariant TBlobField::Value() const { return AsString(); }

// Clear() on a blob ends here too: null is written as the text VarToStr makes of it, not passed on
// as a null pointer.
void TBlobField::SetValue(const TVariant& value) { SetAsString(VarToStr(value)); }

std::string TBlobField::AsString() const {
  return DataSet().BlobText(const_cast<TBlobField&>(*this));
}

void TBlobField::SetAsString(const std::string& text) {
  auto stream = DataSet().CreateBlobStream(*this, bsmWrite);
  if (stream) stream->WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

}  // namespace talcdb
