/*
 * Finds a Hunspell dictionary on disk, opens it and offers its functions in UTF-8. A dictionary
 * has its own encoding, named in its affix file, so the word calls convert their arguments with
 * ICU, take the mutex, call Hunspell and convert any words that come back. Text that the
 * dictionary's encoding cannot hold counts as unknown and gives false or an empty list, not an
 * error. FindDictionary picks the files, from the exact tag down to any dictionary of the same
 * language.
 */
#include "morphology/hunspell_dictionary.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <hunspell.hxx>
#include <stdexcept>

namespace morphology {
namespace {

// Hunspell's names of 8-bit encodings as ICU knows them.
std::string IcuEncodingName(std::string name) {
  // "ISO8859-1" becomes "ISO-8859-1": the prefix is eight characters long, and what follows it is
  // kept.
  if (name.rfind("ISO8859-", 0) == 0) return "ISO-8859-" + name.substr(8);
  if (name == "microsoft-cp1251") return "windows-1251";
  return name;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Opens a converter that stops at a character it cannot map. ICU's default is to put a substitute
// in its place, and a different word would then be looked up. Null means an unknown encoding name
// or a failed setup.
Converter OpenStrictConverter(const std::string& encoding) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(IcuEncodingName(encoding).c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  // ICU calls do nothing when status already holds a failure, so one test after both calls covers
  // them.
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return U_FAILURE(status) ? nullptr : std::move(converter);
}

// Converts between two encodings; nullopt when a character has no place in
// the target.
std::optional<std::string> Convert(std::string_view text, const std::string& from,
                                   const std::string& to) {
  Converter source = OpenStrictConverter(from);
  Converter target = OpenStrictConverter(to);
  if (!source || !target) return std::nullopt;
  // Four bytes for each input byte, plus a few so that empty text still has a buffer. Should it
  // ever be too small, ICU reports an overflow, which counts as failure below.
  std::string out(text.size() * 4 + 8, '\0');
  char* dest = out.data();
  const char* src = text.data();
  UErrorCode status = U_ZERO_ERROR;
  // The null pivot arguments let ICU use a buffer of its own, which it allows only when the whole
  // text is flushed in a single call.
  ucnv_convertEx(target.get(), source.get(), &dest, out.data() + out.size(), &src,
                 text.data() + text.size(), nullptr, nullptr, nullptr, nullptr, true, true,
                 &status);
  if (U_FAILURE(status)) return std::nullopt;
  // ICU has moved dest past the last byte written, so this cuts off the unused zeros.
  out.resize(static_cast<std::size_t>(dest - out.data()));
  return out;
}

// Takes the first SET line that has a value. A file that cannot be read yields no lines and so
// ends at the default as well.
std::string ReadEncoding(const std::string& aff) {
  std::ifstream in(aff);
  std::string line;
  while (std::getline(in, line)) {
    // The blank after SET is required, so a longer keyword that merely starts with these letters
    // does not match.
    if (line.rfind("SET", 0) == 0 && line.size() > 3 && (line[3] == ' ' || line[3] == '\t')) {
      auto begin = line.find_first_not_of(" \t", 3);
      // The "\r" matters for files with Windows line ends, where the name would otherwise be
      // "UTF-8\r" and match nothing.
      auto end = line.find_last_not_of(" \t\r");
      if (begin != std::string::npos) return line.substr(begin, end - begin + 1);
    }
  }
  return "ISO8859-1";  // Hunspell's default when no SET is given
}

// The main country of a bare language, tried before any other.
std::string MainCountry(const std::string& language) {
  static constexpr std::array<std::pair<const char*, const char*>, 8> kMain{{
      {"en", "en_US"},
      {"de", "de_DE"},
      {"fr", "fr_FR"},
      {"es", "es_ES"},
      {"it", "it_IT"},
      {"pt", "pt_PT"},
      {"ru", "ru_RU"},
      {"pl", "pl_PL"},
  }};
  for (const auto& [lang, main] : kMain) {
    if (language == lang) return main;
  }
  return language + "_" + language.substr(0, 2);
}

// Accepts a stem only if both files exist. With the error_code overloads a missing folder simply
// counts as no match and does not throw.
std::optional<DictionaryFiles> PairIn(const std::string& folder, const std::string& stem) {
  namespace fs = std::filesystem;
  fs::path aff = fs::path(folder) / (stem + ".aff");
  fs::path dic = fs::path(folder) / (stem + ".dic");
  std::error_code ec;
  if (fs::is_regular_file(aff, ec) && fs::is_regular_file(dic, ec)) {
    return DictionaryFiles{aff.string(), dic.string(), stem};
  }
  return std::nullopt;
}

}  // namespace

std::string AffixFileEncoding(const std::string& aff) { return ReadEncoding(aff); }

std::optional<std::string> ConvertEncoding(std::string_view text, const std::string& from,
                                           const std::string& to) {
  // The names are compared exactly; "UTF-8" and "utf-8" differ here and go through the converters.
  if (from == to) return std::string(text);
  return Convert(text, from, to);
}

// The order is the order of preference: folders from DICPATH come before the system ones and win
// when both hold the same dictionary.
std::vector<std::string> DictionaryFolders() {
  std::vector<std::string> folders;
  if (const char* env = std::getenv("DICPATH")) {
    std::string_view rest(env);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      // Without a colon the count is npos and part is all that is left. "/a::/b" gives "/a" and
      // "/b", the empty part being skipped.
      std::string_view part = rest.substr(0, colon);
      if (!part.empty()) folders.emplace_back(part);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  folders.emplace_back("/usr/share/hunspell");
  folders.emplace_back("/usr/share/myspell");
  folders.emplace_back("/usr/share/myspell/dicts");
  return folders;
}

std::optional<DictionaryFiles> FindDictionary(std::string_view tag,
                                              const std::vector<std::string>& folders) {
  std::string name(tag);
  std::replace(name.begin(), name.end(), '-', '_');
  // The name becomes part of a file path, so one with a slash or a dot is refused before any
  // folder is searched.
  if (name.empty() || name.find('/') != std::string::npos || name.find('.') != std::string::npos) {
    return std::nullopt;
  }
  const std::string language = name.substr(0, name.find('_'));
  std::vector<std::string> stems{name};
  // A bare "en" is tried as "en" and then as "en_US"; a tag with a country has only itself in this
  // first round.
  if (name == language) stems.push_back(MainCountry(language));
  // Stems are the outer loop, so a better match in a later folder beats a weaker one in an earlier
  // folder.
  for (const auto& stem : stems) {
    for (const auto& folder : folders) {
      if (auto files = PairIn(folder, stem)) return files;
    }
  }
  // Any dictionary of the language, in name order ("de_AT" before "de_CH").
  for (const auto& folder : folders) {
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that does not exist sets ec and gives an empty range, so the search moves on to the
    // next.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const auto& path = entry.path();
      if (path.extension() != ".aff") continue;
      std::string stem = path.stem().string();
      // The underscore keeps a longer language code that begins with the same letters from
      // matching.
      if (stem == language || stem.rfind(language + "_", 0) == 0) found.push_back(stem);
    }
    std::sort(found.begin(), found.end());
    for (const auto& stem : found) {
      // Only the .aff file has been seen so far; PairIn makes sure that its .dic is there too.
      if (auto files = PairIn(folder, stem)) return files;
    }
  }
  return std::nullopt;
}

// The streams only test that both files can be opened, since Hunspell's constructor returns no
// status to check. Throws std::runtime_error if either cannot.
HunspellDictionary::HunspellDictionary(const DictionaryFiles& files) : files_(files) {
  std::ifstream aff(files.aff);
  std::ifstream dic(files.dic);
  if (!aff || !dic) throw std::runtime_error("cannot open dictionary " + files.aff);
  encoding_ = ReadEncoding(files.aff);
  // Lets a UTF-8 dictionary skip ICU altogether in both directions.
  utf8_ = encoding_ == "UTF-8" || encoding_ == "utf-8";
  hunspell_ = std::make_unique<Hunspell>(files.aff.c_str(), files.dic.c_str());
}

// Defined here, where hunspell.hxx provides the complete type needed to delete hunspell_.
HunspellDictionary::~HunspellDictionary() = default;

// Null means that no dictionary was found; one that is found but cannot be opened still throws
// from the constructor.
std::unique_ptr<HunspellDictionary> HunspellDictionary::OpenLanguage(std::string_view tag) {
  auto files = FindDictionary(tag, DictionaryFolders());
  if (!files) return nullptr;
  return std::make_unique<HunspellDictionary>(*files);
}

std::string HunspellDictionary::Language() const {
  return files_.name.substr(0, files_.name.find('_'));
}

std::optional<std::string> HunspellDictionary::ToDictionary(std::string_view utf8) const {
  if (utf8_) return std::string(utf8);
  return Convert(utf8, "UTF-8", encoding_);
}

// Bytes that cannot be converted become an empty string, which the list overload below leaves out,
// so its result may be shorter than its input.
std::string HunspellDictionary::FromDictionary(const std::string& bytes) const {
  if (utf8_) return bytes;
  return Convert(bytes, encoding_, "UTF-8").value_or(std::string());
}

std::vector<std::string> HunspellDictionary::FromDictionary(
    const std::vector<std::string>& list) const {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& item : list) {
    std::string converted = FromDictionary(item);
    if (!converted.empty()) out.push_back(std::move(converted));
  }
  return out;
}

// A word the encoding cannot hold cannot be in the dictionary either, hence false. The conversion
// runs before the lock, which is needed only around the shared Hunspell object.
bool HunspellDictionary::Spell(std::string_view word) {
  auto bytes = ToDictionary(word);
  if (!bytes || bytes->empty()) return false;
  std::lock_guard lock(mutex_);
  return hunspell_->spell(*bytes);
}

std::vector<std::string> HunspellDictionary::Suggest(std::string_view word) {
  auto bytes = ToDictionary(word);
  if (!bytes || bytes->empty()) return {};
  std::lock_guard lock(mutex_);
  return FromDictionary(hunspell_->suggest(*bytes));
}

std::vector<std::string> HunspellDictionary::Analyze(std::string_view word) {
  auto bytes = ToDictionary(word);
  if (!bytes || bytes->empty()) return {};
  std::lock_guard lock(mutex_);
  return FromDictionary(hunspell_->analyze(*bytes));
}

std::vector<std::string> HunspellDictionary::Stem(std::string_view word) {
  auto bytes = ToDictionary(word);
  if (!bytes || bytes->empty()) return {};
  std::lock_guard lock(mutex_);
  return FromDictionary(hunspell_->stem(*bytes));
}

// Asks Hunspell for word in the form that example has, then keeps each result that it also accepts
// as a spelling, once and in the order given.
std::vector<std::string> HunspellDictionary::Generate(std::string_view word,
                                                      std::string_view example) {
  auto bytes = ToDictionary(word);
  auto model = ToDictionary(example);
  if (!bytes || !model || bytes->empty() || model->empty()) return {};
  std::lock_guard lock(mutex_);
  std::vector<std::string> accepted;
  for (const auto& form : hunspell_->generate(*bytes, *model)) {
    // Calls Hunspell directly and not Spell, which would lock mutex_ again while it is held and
    // convert bytes that are already in the dictionary's encoding.
    if (hunspell_->spell(form) &&
        std::find(accepted.begin(), accepted.end(), form) == accepted.end()) {
      accepted.push_back(form);
    }
  }
  return FromDictionary(accepted);
}

// Like Generate, but the wanted form comes as morphological descriptions, such as those Analyze
// returns, and not as an example word.
std::vector<std::string> HunspellDictionary::GenerateFromAnalyses(
    std::string_view word, const std::vector<std::string>& analyses) {
  auto bytes = ToDictionary(word);
  if (!bytes || bytes->empty() || analyses.empty()) return {};
  std::vector<std::string> descriptions;
  for (const auto& analysis : analyses) {
    // A description that cannot be converted is left out and the others are still used.
    if (auto converted = ToDictionary(analysis)) descriptions.push_back(*converted);
  }
  std::lock_guard lock(mutex_);
  std::vector<std::string> accepted;
  for (const auto& form : hunspell_->generate(*bytes, descriptions)) {
    if (hunspell_->spell(form) &&
        std::find(accepted.begin(), accepted.end(), form) == accepted.end()) {
      accepted.push_back(form);
    }
  }
  return FromDictionary(accepted);
}

// Hunspell returns 0 for success. The word joins the dictionary in memory only; the files stay as
// they are, so it is gone once this object is destroyed.
bool HunspellDictionary::Add(std::string_view word) {
  auto bytes = ToDictionary(word);
  if (!bytes || bytes->empty()) return false;
  std::lock_guard lock(mutex_);
  return hunspell_->add(*bytes) == 0;
}

// The new word takes the affix rules of example, so its inflected forms are accepted along with
// it.
bool HunspellDictionary::AddLike(std::string_view word, std::string_view example) {
  auto bytes = ToDictionary(word);
  auto model = ToDictionary(example);
  if (!bytes || !model || bytes->empty() || model->empty()) return false;
  std::lock_guard lock(mutex_);
  return hunspell_->add_with_affix(*bytes, *model) == 0;
}

// Like Add, this changes only the loaded dictionary, and a new object on the same files knows the
// word again.
bool HunspellDictionary::Remove(std::string_view word) {
  auto bytes = ToDictionary(word);
  if (!bytes || bytes->empty()) return false;
  std::lock_guard lock(mutex_);
  return hunspell_->remove(*bytes) == 0;
}

}  // namespace morphology
