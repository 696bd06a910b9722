/*
 * Turns UTF-8 text into vocabulary ids, each with the range of input bytes it covers. CleanText
 * rewrites the text as a list of characters that carry their source offsets, and Encode gathers
 * these into words and covers each word with pieces looked up in ids_. Since the offsets travel
 * with the characters, a token points into the original text even where lower-casing or
 * decomposition changed the length. The constructor fills ids_ before it looks up the four special
 * tokens; after that the vocabulary is only read.
 */
#include "model/wordpiece_tokenizer.h"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <fstream>

#include "model/model_error.h"

namespace model {
namespace {

// Counted in characters of the cleaned text, not in bytes: a word of exactly 100 is still split
// into pieces, one of 101 is not.
constexpr int kMaxWordChars = 100;
constexpr UChar32 kCapitalSigma = 0x03A3;
constexpr UChar32 kFinalSigma = 0x03C2;

// A character of the cleaned text and the bytes of the input it came from.
struct SourceChar {
  UChar32 cp;
  // A half-open range [begin, end). Several characters may share one range, as when an input
  // character decomposes into more than one.
  size_t begin;
  size_t end;
};

// Covers tab, line feed and carriage return too, as control characters, so CleanText must handle
// those three before it asks.
bool IsOther(UChar32 cp) {
  const auto type = static_cast<UCharCategory>(u_charType(cp));
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_UNASSIGNED ||
         type == U_PRIVATE_USE_CHAR || type == U_SURROGATE;
}

// Ideograph blocks only: kana and Hangul lie outside these ranges and stay joined in words.
bool IsCjk(UChar32 cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x20000 && cp <= 0x2A6DF) || (cp >= 0x2A700 && cp <= 0x2B73F) ||
         (cp >= 0x2B740 && cp <= 0x2B81F) || (cp >= 0x2B820 && cp <= 0x2CEAF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x2F800 && cp <= 0x2FA1F);
}

bool IsPunctuation(UChar32 cp) {
  // The ASCII ranges are listed because they include symbols such as "$", "+" and "~", which
  // Unicode puts in its S categories and the P mask below would miss.
  if ((cp >= 33 && cp <= 47) || (cp >= 58 && cp <= 64) || (cp >= 91 && cp <= 96) ||
      (cp >= 123 && cp <= 126)) {
    return true;
  }
  return (U_GET_GC_MASK(cp) & U_GC_P_MASK) != 0;
}

bool IsSpace(UChar32 cp) { return cp == ' ' || u_isUWhiteSpace(cp) != 0; }

// Steps 1 to 3 of the header's list.
std::vector<SourceChar> CleanText(std::string_view text, const WordPieceOptions& options) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  std::vector<SourceChar> out;
  std::vector<size_t> lowered_sigmas;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const auto begin = static_cast<size_t>(i);
    UChar32 cp = 0;
    U8_NEXT(bytes, i, length, cp);
    const auto end = static_cast<size_t>(i);
    // U8_NEXT gives a negative value for ill-formed bytes. Dropping a character does not end the
    // word, so a token's range can span bytes that were dropped.
    if (cp < 0 || cp == 0 || cp == 0xFFFD) continue;
    if (cp == '\t' || cp == '\n' || cp == '\r') {
      out.push_back({' ', begin, end});
      continue;
    }
    if (IsOther(cp)) continue;
    if (u_isUWhiteSpace(cp) != 0) {
      out.push_back({' ', begin, end});
      continue;
    }
    if (options.split_cjk && IsCjk(cp)) {
      // The two spaces borrow the ideograph's range, but it never reaches a token: Encode uses
      // spaces only to end words.
      out.push_back({' ', begin, end});
      out.push_back({cp, begin, end});
      out.push_back({' ', begin, end});
      continue;
    }
    icu::UnicodeString chars(cp);
    if (options.strip_accents && U_SUCCESS(status)) {
      UErrorCode norm_status = U_ZERO_ERROR;
      const icu::UnicodeString decomposed = nfd->normalize(chars, norm_status);
      // "é" becomes "e" plus U+0301; the mark is dropped and "e" keeps the range of both input
      // bytes. A combining mark on its own leaves chars empty, so nothing is pushed for it.
      chars.remove();
      for (int32_t k = 0; k < decomposed.length(); k = decomposed.moveIndex32(k, 1)) {
        const UChar32 c = decomposed.char32At(k);
        if (u_charType(c) != U_NON_SPACING_MARK) chars.append(c);
      }
    }
    if (options.lower_case) {
      // Each character is lowered alone, so Σ becomes σ here whatever follows it. Its index in out
      // is noted before the push, to be settled once both neighbours are known.
      if (chars.length() == 1 && chars.char32At(0) == kCapitalSigma) {
        lowered_sigmas.push_back(out.size());
      }
      chars.toLower(icu::Locale::getRoot());
    }
    // chars is UTF-16, so the index moves by whole code points; a plain ++k would split surrogate
    // pairs.
    for (int32_t k = 0; k < chars.length(); k = chars.moveIndex32(k, 1)) {
      out.push_back({chars.char32At(k), begin, end});
    }
  }
  // Σ lowers to ς at the end of a word, as a lower-casing of the whole
  // text does.
  for (const size_t at : lowered_sigmas) {
    // Only the adjacent cleaned characters count. In "ΟΔΟΣ" the sigma is at 3, out[2] is cased and
    // nothing follows, so it becomes ς; a lone Σ has no letter before it and stays σ.
    const bool after_letter = at > 0 && u_hasBinaryProperty(out[at - 1].cp, UCHAR_CASED);
    const bool before_letter =
        at + 1 < out.size() && u_hasBinaryProperty(out[at + 1].cp, UCHAR_CASED);
    if (after_letter && !before_letter) out[at].cp = kFinalSigma;
  }
  return out;
}

}  // namespace

WordPieceTokenizer::WordPieceTokenizer(std::vector<std::string> vocab, WordPieceOptions options)
    : vocab_(std::move(vocab)), options_(options) {
  // emplace keeps the first id of a repeated line. Later duplicates still hold their place in
  // vocab_, so Piece knows them, but PieceId answers with the first.
  for (size_t i = 0; i < vocab_.size(); ++i) ids_.emplace(vocab_[i], static_cast<int>(i));
  const auto special = [&](const char* name) {
    const int id = PieceId(name);
    if (id < 0) throw ModelError(fmt::format("the vocabulary has no {} token", name));
    return id;
  };
  cls_id_ = special("[CLS]");
  sep_id_ = special("[SEP]");
  mask_id_ = special("[MASK]");
  unk_id_ = special("[UNK]");
}

std::unique_ptr<WordPieceTokenizer> WordPieceTokenizer::FromFile(const std::string& path,
                                                                 WordPieceOptions options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelError(fmt::format("{}: cannot open", path));
  std::vector<std::string> vocab;
  std::string line;
  // Blank lines are kept as entries: ids are line numbers, and skipping one would shift all the
  // ids after it.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    vocab.push_back(line);
  }
  try {
    return std::make_unique<WordPieceTokenizer>(std::move(vocab), options);
  } catch (const ModelError& e) {
    throw ModelError(fmt::format("{}: {}", path, e.what()));
  }
}

std::vector<Token> WordPieceTokenizer::Encode(std::string_view text) const {
  const std::vector<SourceChar> chars = CleanText(text, options_);
  std::vector<Token> tokens;
  std::vector<SourceChar> word;
  std::string utf8;
  std::vector<size_t> starts;  // byte offset in utf8 of each character of word, and the end

  // Turns the gathered word into tokens and empties it. With "play" and "##ing" in the vocabulary
  // and no longer match, "playing" tries ends 7, 6, 5 and 4, takes "play", then goes on from 4 and
  // finds "##ing".
  const auto flush_word = [&] {
    if (word.empty()) return;
    const size_t n = word.size();
    if (n > static_cast<size_t>(kMaxWordChars)) {
      tokens.push_back({unk_id_, word.front().begin, word.back().end});
      word.clear();
      return;
    }
    utf8.clear();
    starts.clear();
    for (const SourceChar& c : word) {
      starts.push_back(utf8.size());
      char buffer[U8_MAX_LENGTH];
      int32_t k = 0;
      U8_APPEND_UNSAFE(buffer, k, c.cp);
      utf8.append(buffer, static_cast<size_t>(k));
    }
    // With this last entry starts has n + 1 values, so starts[end] is valid for end == n.
    starts.push_back(utf8.size());
    std::vector<Token> pieces;
    size_t start = 0;
    while (start < n) {
      int found = -1;
      size_t end = n;
      for (; end > start; --end) {
        std::string piece = utf8.substr(starts[start], starts[end] - starts[start]);
        // The prefix serves the lookup only; the token's range comes from word and is not affected
        // by it.
        if (start > 0) piece.insert(0, "##");
        const auto it = ids_.find(piece);
        if (it != ids_.end()) {
          found = it->second;
          break;
        }
      }
      if (found < 0) {
        // Replaces the pieces found so far, so a word that fails halfway gives one unknown token
        // over its whole range. This is why pieces are collected apart from tokens.
        pieces.assign(1, {unk_id_, word.front().begin, word.back().end});
        break;
      }
      pieces.push_back({found, word[start].begin, word[end - 1].end});
      start = end;
    }
    tokens.insert(tokens.end(), pieces.begin(), pieces.end());
    word.clear();
  };

  for (const SourceChar& c : chars) {
    if (IsSpace(c.cp)) {
      flush_word();
    } else if (IsPunctuation(c.cp)) {
      flush_word();
      word.push_back(c);
      flush_word();
    } else {
      word.push_back(c);
    }
  }
  // The last word has no space after it to end it.
  flush_word();
  return tokens;
}

std::string WordPieceTokenizer::Piece(int id) const {
  if (id < 0 || id >= VocabSize()) return {};
  return vocab_[static_cast<size_t>(id)];
}

int WordPieceTokenizer::PieceId(std::string_view piece) const {
  const auto it = ids_.find(std::string(piece));
  return it == ids_.end() ? -1 : it->second;
}

// Empty both for a continuation piece and for an id outside the vocabulary.
std::string WordPieceTokenizer::WordStart(int id) const {
  std::string piece = Piece(id);
  if (piece.starts_with("##")) return {};
  return piece;
}

}  // namespace model
