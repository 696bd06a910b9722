/*
 * Builds the texts that tell a user how to call talcdb, from one table with an entry per command.
 * CommandHelps() makes that table on its first call and hands out the same one afterwards.
 * AppendUsage turns an entry's usage into lines that begin with "talcdb ". Usage strings these
 * together for the whole table, once in the form for error messages and once in the form for the
 * help, while CommandHelp does it for one entry and adds its description. An entry added to the
 * table therefore shows up in the error usage, the general help and the command's own help without
 * further code.
 */
#include "tools/talcdb/help_text.h"

#include <sstream>

#include "brakvel/version.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

// A document of the installed documents: "/usr/share/doc/.../schema.md".
std::string Doc(const char* name) { return brakvel::DocFolder() + "/" + name; }

}  // namespace

// The table is a function-local static, so it is built when first asked for and the reference
// stays valid until the program ends. Its entries are plain `const char*`, which point either at
// literals or into the static strings below. Those strings have to be static and const too: a
// local one would be gone after the first call and leave its entry pointing at freed memory. They
// are also declared before the table, so they are destroyed after it.
const std::vector<TCommandHelp>& CommandHelps() {
  // These are computed at run time because the folder comes from brakvel::DocFolder(). That is why
  // the three descriptions that name a document are std::strings put together here and not
  // literals in the table.
  static const std::string schema = Doc("schema.md"), values = Doc("values.md"),
                           filter = Doc("filter.md");
  // The paths of the documents stand on lines of their own: their length
  // depends on where the program is installed.
  static const std::string createText =
      "Makes a new database file from a schema file (SCHEMA '-': standard\n"
      "  input), written in the schema language of\n"
      "  " +
      schema +
      ".\n"
      "  Refuses to replace an existing file. With 'option encrypt' in the\n"
      "  schema the password is asked for twice (or read from F) and may not\n"
      "  be empty; the key comes from it through Argon2id with a salt of the\n"
      "  file's own. --legacy-encryption writes the old form instead, for\n"
      "  programs that know no other: its key can be worked out from the file\n"
      "  itself, so it protects nothing. 'option encoding UTF-8|Windows-1252'\n"
      "  and 'option collation NAME' choose how texts are held and ordered\n"
      "  (UTF-8 and \"root\" by default).\n";
  // Like the other descriptions, the text starts without blanks and indents its later lines by
  // two, because CommandHelp supplies the two blanks of the first line. It must end with a
  // newline, since CommandHelp adds none.
  static const std::string importText =
      "Appends one record per line of a tab-separated file (TSV '-': standard\n"
      "  input), values in the text form that dump writes, as\n"
      "  " +
      values +
      " tells.\n"
      "  Every line is checked before the first record is written. --header\n"
      "  skips a first line of column names.\n";
  // The quotes are escaped so that the user sees an expression ready for the shell: double quotes
  // around the whole, single quotes around the values inside it.
  static const std::string filterText =
      "Prints the records that the filter expression EXPR accepts, e.g.\n"
      "  \"born >= '1995-01-01' AND name = 'A*'\"; the language is in\n"
      "  " +
      filter +
      ".\n"
      "  --ci compares texts without regard to case; --no-partial makes a\n"
      "  trailing * an ordinary character. --exclusive opens the file for this\n"
      "  process alone (it fails while another has it open), which spares the\n"
      "  lock. Exit status 1 when no record is accepted.\n";
  // The order here is the order of the usage lines and of the command list. A usage with several
  // forms separates them by a newline and has none at the end, as in lookup, delete and update.
  // help_tool_test.cpp relies on more: a usage without a blank, such as "list-thesauri", marks a
  // command that takes no arguments, and the usage line a command prints for a wrong call must be
  // found word for word in its entry. A summary has to stay on one line, as it is printed beside
  // the name.
  static const std::vector<TCommandHelp> helps = {
      {"create", "make a new database file from a schema",
       "create FILE SCHEMA [--password-file F] [--legacy-encryption]", createText.c_str()},
      {"import", "append records from a tab-separated file",
       "import FILE TABLE TSV [--header] [--password-file F]", importText.c_str()},
      {"import-mythes", "make a thesaurus file from a MyThes thesaurus",
       "import-mythes FILE DAT [--collation NAME] [--legacy]",
       "Makes a thesaurus database (table \"table\", fields \"words\" and \"synonyms\";\n"
       "  table \"senses\"; an empty table \"about\" for its licence and source)\n"
       "  from a MyThes .dat thesaurus in any encoding its first line names;\n"
       "  refuses to replace an existing file. The texts are UTF-8, ordered by the\n"
       "  collation of the thesaurus' language (or NAME, an ICU locale name);\n"
       "  --legacy writes the old Windows-1252 form for older programs. DAT \"-\"\n"
       "  reads standard input (its language then comes from NAME alone).\n"},
      {"dump", "print a table's records as tab-separated lines",
       "dump FILE TABLE [--index NAME] [--header] [--password-file F]",
       "Prints every live record, one line each, values separated by TAB, in slot\n"
       "  order or in the order of index NAME. --header first prints the field\n"
       "  names. The lines can be imported again.\n"},
      {"info", "show a file's options, tables, fields and indexes", "info FILE [--password-file F]",
       "Prints the file's options and, for each table, its fields, indexes and\n"
       "  record counts; for a thesaurus, what its table \"about\" tells: language,\n"
       "  licence, source and copyright. FILE may also be a thesaurus name or\n"
       "  language, as list-thesauri finds them (\"talcdb info de_DE\").\n"},
      {"check", "check every structure and value of a file",
       "check FILE [--repair] [--password-file F]",
       "Walks every structure and every stored value, checks that the order of\n"
       "  each index is that of the file's collation, and lists what is wrong;\n"
       "  exit status 1 when anything is. --repair first\n"
       "  mends what a program stopped in the middle of a write can leave (an\n"
       "  index chain missing its newest record, a record total ahead of the\n"
       "  records) and says what it did.\n"},
      {"recover", "copy every readable record of a damaged file into a new one",
       "recover DAMAGED NEW [--password-file F]",
       "Writes every record of DAMAGED whose fields all read into the new file\n"
       "  NEW, which gets the same tables, options and password, and says per\n"
       "  table how many records it saved and how many it had to leave.\n"},
      {"reindex", "rewrite the index order of a file",
       "reindex FILE [--collation NAME] [--password-file F]",
       "Rewrites the order of every index by the file's collation (or by NAME,\n"
       "  an ICU locale name, which the file then records), under the file's lock.\n"
       "  Mends a file whose order check reports as not that of its collation,\n"
       "  and says how many indexes it reordered (only chains it had to change\n"
       "  are written). NAME may be spelt in any of its forms (en-US, en_us).\n"},
      {"find", "print the records with given field values",
       "find FILE TABLE FIELDS VALUES [--ci] [--partial] [--all] [--password-file F]",
       "Prints the first record whose FIELDS (separated by ';') hold VALUES\n"
       "  (separated by ';' when there are several fields), or with --all every\n"
       "  such record; values are written as dump prints them (dates, times,\n"
       "  True/False). --ci ignores case, --partial matches the start of a text.\n"
       "  Exit status 1 when nothing matches.\n"},
      {"lookup", "show the synonyms of a word as the program does",
       "lookup FILE WORD [--nearest] [--list] [--senses] [--exclusive] [--password-file F]\n"
       "lookup FILE --batch WORDLIST [--nearest] [--exclusive] [--password-file F]",
       "Shows what the program's synonym view shows for WORD in a thesaurus\n"
       "  file: the headword, then its synonyms (one a line with --list).\n"
       "  --senses shows the headword's senses instead: part of speech, terms\n"
       "  and each term's relation (broader, similar, antonym, ...).\n"
       "  --nearest falls back to the longest known start of the word. --batch\n"
       "  looks up every line of WORDLIST ('-': standard input). --exclusive opens\n"
       "  the file for this process alone (it fails while another has it open),\n"
       "  which spares the lock of each lookup. FILE may also be a thesaurus name\n"
       "  or language, as list-thesauri finds them (\"talcdb lookup de_DE Haus\").\n"
       "  Exit status 1 when nothing is found (with --batch: no word of the list).\n"},
      {"filter", "print the records that a filter expression accepts",
       "filter FILE TABLE EXPR [--ci] [--no-partial] [--index NAME] [--exclusive] "
       "[--password-file F]",
       filterText.c_str()},
      {"delete", "delete records by field values or filter expression",
       "delete FILE TABLE FIELDS VALUES [--password-file F]\n"
       "delete FILE TABLE --where EXPR [--password-file F]",
       "Deletes every record whose FIELDS hold VALUES (written as dump prints\n"
       "  them), or every record that the filter expression EXPR accepts, and\n"
       "  prints how many it deleted; exit status 1 when none matched.\n"},
      {"list-thesauri", "list the thesauri a name finds", "list-thesauri",
       "Lists the thesauri that a thesaurus name (as brakvel-spin --auto takes\n"
       "  it) finds, in the folders the desktop program searches, in order: the\n"
       "  folder of talcdb, ../share/brakvel-rewriter/thesauri beside it, and\n"
       "  $XDG_DATA_HOME/brakvel-rewriter/thesauri (~/.local/share/... when unset).\n"
       "  A name in an earlier folder hides the same name later. Each line gives\n"
       "  the name, language (the file's collation), size, headwords, licence and\n"
       "  file. Exit status 1 when there are none.\n"},
      {"update", "change fields of records by field values or filter expression",
       "update FILE TABLE FIELDS VALUES SET FIELD=VALUE... [--password-file F]\n"
       "update FILE TABLE --where EXPR SET FIELD=VALUE... [--password-file F]",
       "Sets FIELD to VALUE (written as dump prints it) in every record whose\n"
       "  FIELDS hold VALUES, or that the filter expression EXPR accepts, and\n"
       "  prints how many it changed; exit status 1 when none matched.\n"},
      {"rekey", "move an encrypted file to a key its bytes do not give away",
       "rekey FILE [--password-file F] [--new-password-file F] [--legacy-encryption]",
       "Encrypts every record and blob of FILE again under a key derived from\n"
       "  the password through Argon2id with a new salt, and wipes the data of\n"
       "  abandoned blob areas. The password stays, or becomes the one in the\n"
       "  file given with --new-password-file. The new bytes are written beside\n"
       "  the file, synced, and renamed over it, so the file is never half done;\n"
       "  it must not be open in another program meanwhile. --legacy-encryption\n"
       "  writes the old form instead.\n"},
  };
  return helps;
}

namespace {

// The usage lines of one command: the first line of all after `first`, the
// others after `next` ("usage: " and blanks in messages, "Usage: " and
// "  or: " in the help, as help2man reads a synopsis).
void AppendUsage(std::string& out, const TCommandHelp& help, std::string& lead,
                 const std::string& next) {
  // getline also yields a last line that has no newline, so a usage with one form gives one line
  // and "delete", with its two forms, gives two.
  std::istringstream lines(help.usage);
  for (std::string line; std::getline(lines, line);) {
    out.append(lead).append("talcdb ").append(line).append("\n");
    // `lead` belongs to the caller, so the change outlasts this call. When Usage goes through the
    // table, the first line of the first command gets the opening word, and each later line, of
    // this command or the next, gets `next`.
    lead = next;
  }
}

// `first` is taken by value because AppendUsage overwrites it on the way.
std::string Usage(std::string first, const std::string& next) {
  std::string out;
  for (const TCommandHelp& help : CommandHelps()) AppendUsage(out, help, first, next);
  // help, --help and --version have no entry in the table, so their line is added by hand. By now
  // `first` holds `next`, which makes this line match the ones above it.
  out += first + "talcdb help [COMMAND] | --help | --version\n";
  return out;
}

}  // namespace

// The seven blanks are as wide as "usage: ", so "talcdb" starts in the same column on every line.
std::string UsageText() { return Usage("usage: ", "       "); }

// The same usage lines as in UsageText, but with the leads "Usage: " and "  or: ", then the
// command list, the shared options and the exit statuses. Options of a single command appear here
// just in its usage line.
std::string GeneralHelp() {
  std::string out = Usage("Usage: ", "  or: ");
  out +=
      "\n"
      "Make, fill, search and check TalcDB database files, such as the\n"
      "thesaurus files of Brakvel Article Rewriter.\n"
      "\n"
      "Commands:\n";
  for (const TCommandHelp& help : CommandHelps()) {
    // A copy, because the entry's name is a `const char*` that cannot be padded in place.
    std::string name = help.name;
    // Pads the name to a column of 15, so the summaries start at the same place: "create" gets
    // nine blanks, "import-mythes" and "list-thesauri", with 13 letters, get two. resize also
    // cuts, so a name of more than 15 letters would lose its end, and one of exactly 15 would
    // touch its summary.
    name.resize(15, ' ');
    out += "  " + name + help.summary + "\n";
  }
  // This part is written by hand and does not follow the table. The statuses 0 to 3 repeat the
  // constants of exit_status.h, so a change there, or a new command that can end with status 1,
  // has to be made here as well.
  out +=
      "\n"
      "Options:\n"
      "  --password-file F  read the password of an encrypted file from the first\n"
      "                     line of F; without it the password is asked for on the\n"
      "                     terminal (never given on the command line)\n"
      "  -h, --help         show this help, or one command's help, and exit\n"
      "  --version          show the version and exit\n"
      "\n"
      "Each command takes only its own options, after the command; '--' ends\n"
      "the options, and a file to read named '-' is standard input (create's\n"
      "SCHEMA, import's TSV, lookup's --batch WORDLIST). Numbers in filters and\n"
      "values are written with '.', whatever the locale.\n"
      "\n"
      "'talcdb help COMMAND' shows a command's whole description.\n"
      "\n"
      "Exit status:\n"
      "  0  success: the command did its work and found what it looked for\n"
      "  1  nothing found: find, lookup, filter, delete or update selected no\n"
      "     record (lookup --batch: no word of the list), list-thesauri found no\n"
      "     thesaurus, or check found a problem\n"
      "  2  the command line is wrong (an unknown command or option, an option\n"
      "     of another command, a missing or extra argument)\n"
      "  3  an error: a file that cannot be read or written, a wrong password,\n"
      "     a damaged file, a value that does not fit, output that cannot be\n"
      "     written (a full disk, a closed pipe)\n";
  return out;
}

// Looks the name up by exact comparison, case included. "help" has no entry, so asking for it ends
// in the throw like an unknown name.
std::string CommandHelp(const std::string& command) {
  for (const TCommandHelp& help : CommandHelps()) {
    if (command != help.name) continue;
    std::string out;
    // A named variable, because AppendUsage takes the lead by reference and changes it; here the
    // second form of a command gets "  or: ".
    std::string lead = "Usage: ";
    AppendUsage(out, help, lead, "  or: ");
    // The usage already ends with a newline, so the one added here makes an empty line, and the
    // two blanks indent the first line of the description like the rest. For "delete" this gives
    // two usage lines, an empty line, then "  Deletes every record whose FIELDS hold VALUES".
    return out + "\n  " + help.description;
  }
  // The whole usage goes into the message after the unknown name. help_tool_test.cpp expects
  // status 2 and, after the line with the name, exactly the text that a call without a command
  // prints, so both have to come from UsageText().
  throw TUsageError(fmt::format(kMsgUnknownCommand, command, UsageText()));
}

}  // namespace talcdb::tool
