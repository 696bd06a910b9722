/*
 * Formats the thesauri that FindThesauri returns as a text table, one row each under a heading.
 * ReadThesaurusFacts supplies the columns of each row, and a file it fails on still gets a row, so
 * one bad file does not end the list.
 */
#include "thesaurus/thesaurus_listing.h"

#include <fmt/format.h>

#include <exception>

#include "thesaurus/thesaurus_facts.h"
#include "thesaurus/thesaurus_folders.h"

namespace thesaurus {

namespace {

// 12,345 bytes give "12.3 kB"; 1,000,000 is the first size shown in MB, as "1.0 MB".
std::string SizeText(std::uintmax_t bytes) {
  if (bytes >= 1000 * 1000) return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1e6);
  return fmt::format("{:.1f} kB", static_cast<double>(bytes) / 1e3);
}

// All columns are text so that the heading and the "?" rows share one layout. The widths are
// minimums: a longer value is not cut but pushes the rest of its row to the right.
std::string Line(const std::string& name, const std::string& language, const std::string& size,
                 const std::string& headwords, const std::string& licence,
                 const std::string& file) {
  return fmt::format("{:<10} {:<9} {:>9} {:>9}  {:<30} {}\n", name, language, size, headwords,
                     licence, file);
}

}  // namespace

ThesaurusListing ListThesauri(const std::vector<std::filesystem::path>& folders) {
  ThesaurusListing listing;
  const std::vector<FoundThesaurus> all = FindThesauri(folders);
  if (all.empty()) {
    listing.text = "no thesauri (*.tdb) in any of:\n";
    for (const std::filesystem::path& folder : folders)
      listing.text += "  " + folder.string() + "\n";
    return listing;
  }
  listing.text = Line("NAME", "LANGUAGE", "SIZE", "HEADWORDS", "LICENCE", "FILE");
  for (const FoundThesaurus& thesaurus : all) {
    try {
      const ThesaurusFacts facts = ReadThesaurusFacts(thesaurus.path);
      const std::string licence = facts.About("licence");
      // The row is built completely before it is appended, so an exception leaves no partial row
      // behind.
      listing.text += Line(thesaurus.name, facts.Language(), SizeText(facts.bytes),
                           std::to_string(facts.headwords), licence.empty() ? "-" : licence,
                           thesaurus.path.string());
    } catch (const std::exception& e) {
      listing.text += Line(thesaurus.name, "?", "?", "?", "-", thesaurus.path.string());
      listing.text += fmt::format("  cannot be read: {}\n", e.what());
    }
    // Unreadable thesauri count too.
    ++listing.found;
  }
  return listing;
}

}  // namespace thesaurus
