/*
 * Picks the tokenizer of a model folder by the vocabulary file found there, and holds the logic
 * that does not depend on the kind of tokenizer: framing ids and matching tokens to byte ranges.
 * vocab.txt is looked for first, so a folder with both files gets WordPiece. Frame uses the
 * special ids that the derived class stores in the base, as SentencePieceTokenizer's constructor
 * does.
 */
#include "model/tokenizer.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "model/model_error.h"
#include "model/sentencepiece_tokenizer.h"
#include "model/wordpiece_tokenizer.h"

namespace model {

std::vector<int> Tokenizer::Frame(const std::vector<Token>& tokens) const {
  std::vector<int> ids;
  ids.reserve(tokens.size() + 2);
  ids.push_back(cls_id_);
  for (const Token& t : tokens) ids.push_back(t.id);
  ids.push_back(sep_id_);
  return ids;
}

bool TokenWithin(const Token& token, std::string_view text, size_t begin, size_t end) {
  size_t start = token.begin;
  while (start < token.end && start < text.size() && text[start] == ' ') ++start;
  // In "a b", the token " b" at [1, 3) starts at 2 after the skip and so overlaps [2, 3) but not
  // [0, 1). A lone mark at [1, 2) is skipped to its end, 2, and goes with the word at [2, 3).
  if (start == token.end) return start >= begin && start < end;
  return start < end && token.end > begin;
}

std::unique_ptr<Tokenizer> LoadTokenizer(const std::string& folder) {
  const std::filesystem::path dir(folder);
  if (std::filesystem::exists(dir / "vocab.txt")) {
    // BERT's tokenizer folds case and strips accents unless its settings
    // say otherwise; accents follow case when strip_accents is null.
    WordPieceOptions options;
    std::ifstream in(dir / "tokenizer_config.json");
    if (in) {
      // With exceptions off, malformed JSON gives a discarded value that is no object, and the
      // default options stand.
      const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
      if (settings.is_object()) {
        if (settings.contains("do_lower_case") && settings["do_lower_case"].is_boolean()) {
          options.lower_case = settings["do_lower_case"].get<bool>();
        }
        // Set before strip_accents is read, so that an explicit boolean there overrides it.
        options.strip_accents = options.lower_case;
        if (settings.contains("strip_accents") && settings["strip_accents"].is_boolean()) {
          options.strip_accents = settings["strip_accents"].get<bool>();
        }
        if (settings.contains("tokenize_chinese_chars") &&
            settings["tokenize_chinese_chars"].is_boolean()) {
          options.split_cjk = settings["tokenize_chinese_chars"].get<bool>();
        }
      }
    }
    return WordPieceTokenizer::FromFile((dir / "vocab.txt").string(), options);
  }
  if (std::filesystem::exists(dir / "sentencepiece.bpe.model")) {
    return std::make_unique<SentencePieceTokenizer>((dir / "sentencepiece.bpe.model").string());
  }
  throw ModelError(
      fmt::format("{}: no tokenizer (neither vocab.txt nor sentencepiece.bpe.model)", folder));
}

}  // namespace model
