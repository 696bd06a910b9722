#include "tools/talcdb/help_text.h"

#include <sstream>

#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

const std::vector<TCommandHelp>& CommandHelps() {
  static const std::vector<TCommandHelp> helps = {
      {"create", "make a new database file from a schema", "create FILE SCHEMA [--password-file F]",
       "Makes a new database file from a schema file (see the schema language in\n"
       "  docs/schema.md); refuses to replace an existing file. With\n"
       "  'option encrypt' in the schema the password is asked for (or read from F).\n"
       "  'option encoding UTF-8|Windows-1252' and 'option collation NAME' choose\n"
       "  how texts are held and ordered (UTF-8 and \"root\" by default).\n"},
      {"import", "append records from a tab-separated file",
       "import FILE TABLE TSV [--header] [--password-file F]",
       "Appends one record per line of a tab-separated file, values in the text\n"
       "  form that dump writes (docs/values.md). Every line is checked before the\n"
       "  first record is written. --header skips a first line of column names.\n"},
      {"import-mythes", "make a thesaurus file from a MyThes thesaurus",
       "import-mythes FILE DAT [--collation NAME] [--legacy]",
       "Makes a thesaurus database (table \"table\", fields \"words\" and \"synonyms\")\n"
       "  from a MyThes .dat thesaurus in any encoding its first line names;\n"
       "  refuses to replace an existing file. The texts are UTF-8, ordered by the\n"
       "  collation of the thesaurus' language (or NAME, an ICU locale name);\n"
       "  --legacy writes the old Windows-1252 form for older programs.\n"},
      {"dump", "print a table's records as tab-separated lines",
       "dump FILE TABLE [--index NAME] [--header] [--password-file F]",
       "Prints every live record, one line each, values separated by TAB, in slot\n"
       "  order or in the order of index NAME. --header first prints the field\n"
       "  names. The lines can be imported again.\n"},
      {"info", "show a file's options, tables, fields and indexes", "info FILE [--password-file F]",
       "Prints the file's options and, for each table, its fields, indexes and\n"
       "  record counts.\n"},
      {"check", "check every structure and value of a file",
       "check FILE [--repair] [--password-file F]",
       "Walks every structure, every stored value and the order of every index,\n"
       "  and lists what is wrong; exit status 1 when anything is. --repair first\n"
       "  mends what a program stopped in the middle of a write can leave (an\n"
       "  index chain missing its newest record, a record total ahead of the\n"
       "  records) and says what it did.\n"},
      {"reindex", "rewrite the index order of a file",
       "reindex FILE [--collation NAME] [--password-file F]",
       "Rewrites the order of every index by the file's collation (or by NAME,\n"
       "  an ICU locale name, which the file then records), under the file's lock.\n"
       "  Mends a file whose order check reports as not that of its collation.\n"},
      {"find", "print the records with given field values",
       "find FILE TABLE FIELDS VALUES [--ci] [--partial] [--all] [--password-file F]",
       "Prints the first record whose FIELDS (separated by ';') hold VALUES\n"
       "  (separated by ';' when there are several fields), or with --all every\n"
       "  such record. --ci ignores case, --partial matches the start of a text.\n"
       "  Exit status 1 when nothing matches.\n"},
      {"lookup", "show the synonyms of a word as the program does",
       "lookup FILE WORD [--nearest] [--list] [--senses] [--exclusive] [--password-file F]\n"
       "lookup FILE --batch WORDLIST [--nearest] [--exclusive] [--password-file F]",
       "Shows what the program's synonym view shows for WORD in a thesaurus\n"
       "  file: the headword, then its synonyms (one a line with --list).\n"
       "  --senses shows the headword's senses instead: part of speech, terms\n"
       "  and each term's relation (broader, similar, antonym, ...).\n"
       "  --nearest falls back to the longest known start of the word. --batch\n"
       "  looks up every line of WORDLIST. --exclusive opens the file for this\n"
       "  process alone (it fails while another has it open), which spares the\n"
       "  lock of each lookup. Exit status 1 when nothing is found.\n"},
      {"filter", "print the records that a filter expression accepts",
       "filter FILE TABLE EXPR [--ci] [--no-partial] [--index NAME] [--exclusive] "
       "[--password-file F]",
       "Prints the records that the filter expression EXPR accepts\n"
       "  (docs/filter.md), e.g. \"born >= '1995-01-01' AND name = 'A*'\". --ci\n"
       "  compares texts without regard to case; --no-partial makes a trailing *\n"
       "  an ordinary character. --exclusive opens the file for this process\n"
       "  alone (it fails while another has it open), which spares the lock.\n"},
      {"delete", "delete records by field values or filter expression",
       "delete FILE TABLE FIELDS VALUES [--password-file F]\n"
       "delete FILE TABLE --where EXPR [--password-file F]",
       "Deletes every record whose FIELDS hold VALUES (written as dump prints\n"
       "  them), or every record that the filter expression EXPR accepts, and\n"
       "  prints how many it deleted.\n"},
      {"update", "change fields of records by field values or filter expression",
       "update FILE TABLE FIELDS VALUES SET FIELD=VALUE... [--password-file F]\n"
       "update FILE TABLE --where EXPR SET FIELD=VALUE... [--password-file F]",
       "Sets FIELD to VALUE (written as dump prints it) in every record whose\n"
       "  FIELDS hold VALUES, or that the filter expression EXPR accepts, and\n"
       "  prints how many it changed.\n"},
  };
  return helps;
}

namespace {

// The usage lines of one command: the first line of all after `first`, the
// others after `next` ("usage: " and blanks in messages, "Usage: " and
// "  or: " in the help, as help2man reads a synopsis).
void AppendUsage(std::string& out, const TCommandHelp& help, std::string& lead,
                 const std::string& next) {
  std::istringstream lines(help.usage);
  for (std::string line; std::getline(lines, line);) {
    out.append(lead).append("talcdb ").append(line).append("\n");
    lead = next;
  }
}

std::string Usage(std::string first, const std::string& next) {
  std::string out;
  for (const TCommandHelp& help : CommandHelps()) AppendUsage(out, help, first, next);
  out += first + "talcdb help [COMMAND] | --help | --version\n";
  return out;
}

}  // namespace

std::string UsageText() { return Usage("usage: ", "       "); }

std::string GeneralHelp() {
  std::string out = Usage("Usage: ", "  or: ");
  out +=
      "\n"
      "Make, fill, search and check TalcDB database files, such as the\n"
      "thesaurus files of Brakvel Article Rewriter.\n"
      "\n"
      "Commands:\n";
  for (const TCommandHelp& help : CommandHelps()) {
    std::string name = help.name;
    name.resize(15, ' ');
    out += "  " + name + help.summary + "\n";
  }
  out +=
      "\n"
      "Options:\n"
      "  --password-file F  read the password of an encrypted file from the first\n"
      "                     line of F; without it the password is asked for on the\n"
      "                     terminal (never given on the command line)\n"
      "  -h, --help         show this help, or one command's help, and exit\n"
      "  --version          show the version and exit\n"
      "\n"
      "'talcdb help COMMAND' shows a command's whole description. Exit status:\n"
      "0 on success, 1 on any error or when find, lookup or check find nothing\n"
      "(or something wrong), 2 when the command line is wrong.\n";
  return out;
}

std::string CommandHelp(const std::string& command) {
  for (const TCommandHelp& help : CommandHelps()) {
    if (command != help.name) continue;
    std::string out;
    std::string lead = "Usage: ";
    AppendUsage(out, help, lead, "  or: ");
    return out + "\n  " + help.description;
  }
  throw TUsageError(fmt::format(kMsgUnknownCommand, command, UsageText()));
}

}  // namespace talcdb::tool
