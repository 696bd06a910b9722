// The message catalogue of brakvel-spin: what a wrong call is told, before
// " (see brakvel-spin --help)", besides the messages all tools share
// (tools/command_line/usage_messages.h), and what a failed read or write
// says. The patterns are {fmt} format strings; {} stands for the option, the
// text the user gave, a file name or the system's reason.
#pragma once

#include <fmt/format.h>

namespace spin_tool {

inline constexpr char kMsgOneArticle[] = "only one article can be given, not '{}' too";
inline constexpr char kMsgStyleRange[] = "--style must be a number from 0 to {}, not '{}'";
inline constexpr char kMsgSeedNumber[] = "--seed must be a whole number, not '{}'";
inline constexpr char kMsgCountNumber[] = "--count must be a whole number, not '{}'";
inline constexpr char kMsgOutFolder[] = "--out needs a folder";
inline constexpr char kMsgPrefixPath[] =
    "--prefix is the start of a file name, without '/' or '..', not '{}'";
inline constexpr char kMsgEncodingName[] = "--encoding must be utf-8 or windows-1252, not '{}'";
inline constexpr char kMsgDifferenceRange[] =
    "--min-difference must be a number from 0 to 1, not '{}'";
inline constexpr char kMsgAutoThesaurus[] = "--auto needs a thesaurus file or name";
inline constexpr char kMsgSynonymCount[] = "--max-synonyms must be a whole number from 1, not '{}'";
inline constexpr char kMsgModelName[] = "--model needs a model folder or a model's name";
inline constexpr char kMsgNoDefaultModel[] =
    "no default context model for the thesaurus' language \"{}\": give --model a model's name "
    "or folder";
inline constexpr char kMsgQualityName[] =
    "--quality must be strict, balanced or adventurous, not '{}'";
inline constexpr char kMsgProtectFile[] =
    "--protect needs a file (the article may be standard input)";
inline constexpr char kMsgNoCopiesToCheck[] =
    "{} is for making copies; --check and --stats make none";
inline constexpr char kMsgCountNeedsOut[] = "--count above 1 needs --out DIR";
inline constexpr char kMsgForceNeedsOut[] = "--force goes with --out DIR";
inline constexpr char kMsgSpansWithOut[] =
    "--spans goes with the copy on standard output, not with --out";
inline constexpr char kMsgNoCopiesWithAuto[] = "{} does not go with --auto, which makes no copies";
inline constexpr char kMsgNeedsAuto[] = "{} needs --auto";
inline constexpr char kMsgLanguageName[] = "--lang needs a language such as en_US, de or none";
inline constexpr char kMsgSpansWithDistinct[] =
    "--spans goes with plain copies, not with --min-difference or --report";

// Reading and writing; a file's name is quoted ('name').
inline constexpr char kMsgCannotRead[] = "cannot read {}: {}";
inline constexpr char kMsgCannotWrite[] = "cannot write {}: {}";
inline constexpr char kMsgCannotWriteOutput[] = "cannot write to standard output";
inline constexpr char kMsgCannotWriteCopy[] = "cannot write the copy to standard output";
inline constexpr char kMsgCannotWriteList[] = "cannot write the list of copies to standard output";
inline constexpr char kMsgNotAFolder[] = "cannot write to '{}': not a folder";
inline constexpr char kMsgCannotMakeFolder[] = "cannot make the folder '{}': {}";
inline constexpr char kMsgCopyExists[] =
    "'{}' already exists; nothing was written (--force replaces earlier copies)";
inline constexpr char kMsgCopyAppeared[] =
    "'{}' appeared while copies were written and was left as it is (--force replaces earlier "
    "copies)";
// The article's name and the encoding it was read in.
inline constexpr char kMsgDoubtfulText[] =
    "brakvel-spin: warning: {} is probably not UTF-8, UTF-16 or Windows-1252 text; it was read "
    "as {}, and some characters may be wrong\n";
// The thesaurus as given and the folders searched, separated by ", ".
inline constexpr char kMsgNoSuchThesaurus[] =
    "no thesaurus '{}': neither a file nor a name or language of a thesaurus in {} "
    "(see brakvel-spin --list-thesauri)";
// Spelling: the language asked for; the copies that hold a misspelt word,
// the copies checked and "holds" or "hold".
inline constexpr char kMsgNoDictionary[] =
    "no spelling dictionary for '{}' is installed (--lang none checks no spelling)";
inline constexpr char kMsgMisspeltCopies[] =
    "brakvel-spin: {} of {} copies {} a misspelt word (--check on the article lists them)\n";
// The copies made, the copies asked for and --min-difference as given.
inline constexpr char kMsgFewerDistinctCopies[] = "made {} of {} copies differing by at least {}\n";
// Progress of a long --min-difference run on a terminal: copies made so far and asked for.
inline constexpr char kMsgDistinctProgress[] = "\rmade {} of {} copies";

}  // namespace spin_tool
