// Scanning of filter texts into tokens.
#include "dataproc/database_error.h"
#include "talcdb/filter/filter_errors.h"
#include "talcdb/filter/filter_parser.h"
#include "talcdb/format/messages.h"
#include "text/ascii_case.h"

namespace talcdb {

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Takes a string rather than a char so that an empty one can stand for the end of the text, shown
// as ''.
[[noreturn]] void RaiseInvalidChar(const std::string& character) {
  throw dataproc::EDatabaseError(fmt::format(kMsgInvalidFilterChar, character));
}

bool SameWord(std::string_view a, const char* b) { return text::AsciiEqualNoCase(a, b); }

}  // namespace

// Skips blanks, at most one comment, and the blanks after it.
std::size_t TSyntaxParserBase::SkipBlanks(std::size_t pos) {
  // Control characters such as tabs and line breaks count as blanks. Without the cast, bytes from
  // 0x80 up could be negative and would be skipped as well.
  auto blanks = [&] {
    while (pos < text_.size() && static_cast<unsigned char>(text_[pos]) <= 32) ++pos;
  };
  blanks();
  if (text_.compare(pos, 2, "/*") == 0) {
    // The first '*' after the opening has to be the one that closes the comment; if anything but
    // '/' follows it, that character is reported.
    std::size_t star = text_.find('*', pos + 2);
    if (star == std::string::npos) RaiseInvalidChar("");
    if (star + 1 >= text_.size() || text_[star + 1] != '/') {
      RaiseInvalidChar(star + 1 < text_.size() ? std::string(1, text_[star + 1]) : "");
    }
    pos = star + 2;
    blanks();
  }
  return pos;
}

void TSyntaxParserBase::NextToken() {
  // Must be saved before ScanToken overwrites token_, because the meaning of '-' depends on the
  // token before it.
  previousToken_ = token_;
  pos_ = SkipBlanks(pos_);
  tokenStart_ = pos_;
  pos_ = ScanToken(pos_);
}

std::string TSyntaxParserBase::TokenShown() const {
  if (token_ == TTokenType::kEnd) return "nothing";
  return "'" + tokenText_ + "'";
}

// Sets token_ and tokenText_ and returns the position just past the token. At the end of the text
// the position stays put, so further calls keep giving kEnd.
std::size_t TFilterParser::ScanToken(std::size_t pos) {
  const std::string& s = text_;
  tokenText_.clear();
  if (pos >= s.size()) {
    token_ = TTokenType::kEnd;
    return pos;
  }
  unsigned char c = static_cast<unsigned char>(s[pos]);
  auto single = [&](TTokenType t, std::size_t length) {
    token_ = t;
    tokenText_ = s.substr(pos, length);
    return pos + length;
  };
  switch (c) {
    case '\'': {
      std::size_t p = pos + 1;
      for (;;) {
        if (p >= s.size()) throw dataproc::EDatabaseError(kMsgUnterminatedString);
        if (s[p] == '\'') {
          // Two quotes in a row stand for one apostrophe: 'it''s' gives it's.
          if (p + 1 < s.size() && s[p + 1] == '\'') {
            tokenText_ += '\'';
            p += 2;
            continue;
          }
          break;
        }
        tokenText_ += s[p];
        ++p;
      }
      // Checked only after the closing quote is found, so the message can state the whole length.
      if (tokenText_.size() > kMaxStringConstant)
        throw dataproc::EDatabaseError(
            fmt::format(kMsgStringConstantTooLong, tokenText_.size(), kMaxStringConstant));
      token_ = TTokenType::kString;
      return p + 1;
    }
    case '(':
      return single(TTokenType::kLParen, 1);
    case ')':
      return single(TTokenType::kRParen, 1);
    case '*':
      return single(TTokenType::kMul, 1);
    case '+':
      return single(TTokenType::kPlus, 1);
    case ',':
      return single(TTokenType::kComma, 1);
    case '/':
      return single(TTokenType::kDiv, 1);
    case '=':
      return single(TTokenType::kEQ, 1);
    case '<':
      // The two-character operators are tried first; otherwise "<=" would come out as kLT and kEQ.
      if (pos + 1 < s.size() && s[pos + 1] == '=') return single(TTokenType::kLE, 2);
      if (pos + 1 < s.size() && s[pos + 1] == '>') return single(TTokenType::kNE, 2);
      return single(TTokenType::kLT, 1);
    case '>':
      if (pos + 1 < s.size() && s[pos + 1] == '=') return single(TTokenType::kGE, 2);
      return single(TTokenType::kGT, 1);
    case '[': {
      std::size_t close = s.find(']', pos + 1);
      if (close == std::string::npos) throw dataproc::EDatabaseError(kMsgUnterminatedField);
      token_ = TTokenType::kField;
      tokenText_ = s.substr(pos + 1, close - pos - 1);
      return close + 1;
    }
    default:
      break;
  }
  // After an operand '-' subtracts, elsewhere it starts a number: "N -1" gives N, minus and 1, but
  // "N = -1" gives the single number -1.
  if (c == '-') {
    switch (previousToken_) {
      case TTokenType::kName:
      case TTokenType::kField:
      case TTokenType::kNumber:
      case TTokenType::kString:
      case TTokenType::kRParen:
        return single(TTokenType::kMinus, 1);
      default:
        break;
    }
  }
  if (c == '-' || IsDigit(c)) {
    const char sep = Locale().decimalSeparator;
    std::size_t p = pos + 1;
    while (p < s.size()) {
      char d = s[p];
      // A sign belongs to the number only right after an E: "1e-3" is one token, while "5-3" stops
      // after the 5.
      bool afterE = s[p - 1] == 'E' || s[p - 1] == 'e';
      if (IsDigit(static_cast<unsigned char>(d)) || d == sep || d == 'E' || d == 'e' ||
          ((d == '+' || d == '-') && afterE)) {
        ++p;
      } else {
        break;
      }
    }
    // With a decimal comma, "1, 2" would otherwise take the comma into the first number. A comma
    // followed by a space is handed back as a list separator, while "1,2" stays one number.
    if (sep == ',' && s[p - 1] == ',' && p < s.size() && s[p] == ' ') --p;
    token_ = TTokenType::kNumber;
    tokenText_ = s.substr(pos, p - pos);
    return p;
  }
  if (IsAsciiLetter(c) || c == '_' || (c >= 0x81 && c <= 0xFE)) {
    std::size_t p = pos + 1;
    while (p < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[p]);
      if (IsAsciiLetter(d) || IsDigit(d) || d == '_' || d == '.' || d == '[' || d == ']')
        ++p;
      else
        break;
    }
    tokenText_ = s.substr(pos, p - pos);
    // Only LIKE and IN get tokens of their own; AND, OR and NOT remain names. A field called In
    // can still be written [In], since the bracket case returns earlier.
    if (SameWord(tokenText_, "LIKE"))
      token_ = TTokenType::kLike;
    else if (SameWord(tokenText_, "IN"))
      token_ = TTokenType::kIn;
    else
      token_ = TTokenType::kName;
    return p;
  }
  RaiseInvalidChar(std::string(1, static_cast<char>(c)));
}

}  // namespace talcdb
