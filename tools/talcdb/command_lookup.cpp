// talcdb lookup FILE WORD [--nearest] [--list]: what the synonym view shows
// for WORD — the headword line, then the synonyms, one per line with
// --list, else joined by " , "; exit status 1 when nothing is found.
// talcdb lookup FILE WORD --senses: the headword's senses from the table
// "senses", one a line: number, part of speech, then the terms, each with
// its relation in brackets unless it is a synonym.
// talcdb lookup FILE --batch WORDLIST [--nearest]: every word of the file
// (one a line) through one open table, one line each: word TAB headword
// TAB synonyms joined by " , " (WORDLIST "-" is standard input); exit
// status 1 when no word is found. The batch holds the file lock across its
// lookups and every kBatchLockMilliseconds lets in writers that wait.
// --exclusive opens the file for this process alone: no lock at all.
// FILE may be a thesaurus name or language (thesaurus_argument.h).
#include <sstream>

#include "talcdb/format/file_collation.h"
#include "thesaurus/talc_thesaurus.h"
#include "thesaurus/thesaurus_lookup.h"
#include "tools/talcdb/batch_lock.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/exit_status.h"
#include "tools/talcdb/input_file.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/thesaurus_argument.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"

namespace talcdb::tool {

int RunLookup(const TArguments& args, std::ostream& out) {
  const bool batch = !args.batch.empty();
  if (batch) {
    constexpr const char* kBatchUsage =
        "lookup FILE --batch WORDLIST [--nearest] [--exclusive] [--password-file F]";
    ExpectPositional(args, 1, 1, kBatchUsage);
    // A batch prints synonyms only: --senses would be ignored.
    if (HasFlag(args, "--senses")) throw TUsageError(fmt::format(kMsgUsage, kBatchUsage));
  } else {
    ExpectPositional(
        args, 2, 2,
        "lookup FILE WORD [--nearest] [--list] [--senses] [--exclusive] [--password-file F]");
  }
  const bool nearest = HasFlag(args, "--nearest");
  TToolLogin login(args);
  thesaurus::TalcThesaurus thesaurus;
  thesaurus.Table().SetExclusive(HasFlag(args, "--exclusive"));
  thesaurus.Open(ThesaurusFileOf(args.positional[0]), "table");
  thesaurus::SynonymLookup lookup;
  // Synonyms come as UTF-8 and are sorted by the file's collation.
  const TCollation& collation =
      CollationFor(thesaurus.Table().TextCollation().Name(), TTextEncoding::kUtf8);
  const auto CaseInsensitiveOrder = [&collation](std::string_view a, std::string_view b) {
    return collation.Compare(a, b, true);
  };

  if (!batch && HasFlag(args, "--senses")) {
    const std::vector<thesaurus::Sense> senses =
        thesaurus::LookupSenses(thesaurus, args.positional[1]);
    if (senses.empty()) return kExitNoMatch;
    out << args.positional[1] << '\n';
    int number = 0;
    for (const thesaurus::Sense& sense : senses) {
      out << ++number << ". (" << thesaurus::PosName(sense.pos) << ")";
      const char* separator = " ";
      for (const thesaurus::SenseTerm& term : sense.terms) {
        out << separator << term.text;
        if (term.relation != thesaurus::Relation::kSynonym) {
          out << " [" << thesaurus::RelationName(term.relation) << "]";
        }
        separator = ", ";
      }
      out << '\n';
    }
    return 0;
  }

  if (!batch) {
    if (!thesaurus::LookupSynonyms(thesaurus, args.positional[1], nearest, lookup))
      return kExitNoMatch;
    out << thesaurus::HeadwordLine(lookup) << '\n';
    if (HasFlag(args, "--list")) {
      thesaurus::FormatSynonyms(lookup.synonyms, true, CaseInsensitiveOrder);
      for (const std::string& s : lookup.synonyms) out << s << '\n';
    } else {
      out << thesaurus::FormatSynonyms(lookup.synonyms, false, CaseInsensitiveOrder) << '\n';
    }
    return 0;
  }

  std::istringstream words(ReadInput(args.batch, fmt::format(kMsgCannotReadWordList, args.batch)));
  std::string word;
  bool anyFound = false;
  TBatchLock lock(*thesaurus.Table().TableStorage());
  while (std::getline(words, word)) {
    lock.Tick();
    if (!word.empty() && word.back() == '\r') word.pop_back();
    anyFound = thesaurus::LookupSynonyms(thesaurus, word, nearest, lookup) || anyFound;
    out << word << '\t' << thesaurus::HeadwordLine(lookup) << '\t'
        << thesaurus::FormatSynonyms(lookup.synonyms, false, CaseInsensitiveOrder) << '\n';
  }
  return anyFound ? kExitDone : kExitNoMatch;
}

}  // namespace talcdb::tool
