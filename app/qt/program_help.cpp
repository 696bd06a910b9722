/*
 * Holds the command line's help text and decides from the arguments whether that text or the
 * version is to be printed. HelpOrVersionRequested() returns the text and prints nothing itself;
 * the caller reads an empty result as a normal start. Neither function keeps any state or touches
 * Qt, so they can be called before an application object exists.
 */
#include "app/qt/program_help.h"

#include <string_view>

#include "brakvel/version.h"

namespace brakvel::qt {

std::string ProgramHelp() {
  // The compiler joins these literals with nothing between them, so each line needs its own \n.
  // The text contains a bare % sign: write it out as data, not as a printf format.
  return "Usage: brakvel-rewriter [--reset-settings] [--page PAGE] [--rewrite] [FILE...]\n"
         "  or: brakvel-rewriter --help | --version\n"
         "\n"
         "Write or paste an article, mark alternative wordings as variation groups\n"
         "such as <quick~fast>, pick synonyms from the thesaurus panel, and turn\n"
         "the article into any number of fresh, random rewrites.\n"
         "\n"
         "Each FILE (a .rew project or a text file) opens in a window of its own.\n"
         "\n"
         "Options:\n"
         "  --reset-settings  start with the settings cleared (thesaurus, marker\n"
         "                style, options, window size, recent files)\n"
         "  --dark-palette  start with a dark palette, as a dark desktop theme gives\n"
         "  --page PAGE   show PAGE after start-up: edit, rewrite, options or about\n"
         "  --rewrite     rewrite the article once after start-up\n"
         "  -h, --help    show this help and exit\n"
         "  --version     show the version and exit\n"
         "\n"
         "Workflow:\n"
         "  1. Paste or type the article on the Edit page (Ctrl+N starts a new\n"
         "     project, Ctrl+O opens a .rew project or a .txt file, Ctrl+S saves,\n"
         "     Ctrl+Shift+S saves under another name; F10 opens the menu).\n"
         "  2. Click into a word: its synonyms appear in the thesaurus panel (Ctrl\n"
         "     and a click take the sentence, Alt or Ctrl+Shift and a click the\n"
         "     clause; the context menu has both).\n"
         "  3. Click synonyms to build a variation group; it replaces the word at\n"
         "     once. \"Apply to all\" puts it in place of every other occurrence;\n"
         "     \"Auto-spin\" (Ctrl+Shift+A) builds groups from the thesaurus for every\n"
         "     word of the selection or of the article.\n"
         "  4. On the Rewrite page press \"Rewrite article\" for a copy, copy it to\n"
         "     the clipboard, or save any number of copies into a folder (\"differ\n"
         "     by at least N %\" keeps every two of them that far apart).\n"
         "\n"
         "Files:\n"
         "  Thesauri (*.tdb) are listed from the program's own folder, then from\n"
         "  PREFIX/share/brakvel-rewriter/thesauri, then from\n"
         "  $XDG_DATA_HOME/brakvel-rewriter/thesauri (~/.local/share/... when unset);\n"
         "  default.tdb is opened from the first of these folders that has one;\n"
         "  'talcdb list-thesauri' lists them with their licences. Every window\n"
         "  saves its article every ten seconds to a recovery file of its own in\n"
         "  $XDG_STATE_HOME/brakvel-rewriter (~/.local/state/brakvel-rewriter); a\n"
         "  window that ended without closing has its article offered back at the\n"
         "  next start. Settings are kept in\n"
         "  $XDG_CONFIG_HOME/brakvel-rewriter/brakvel-rewriter.conf. \"Add to\n"
         "  dictionary\" keeps words in\n"
         "  $XDG_DATA_HOME/brakvel-rewriter/personal-dictionary.txt.\n"
         "  Documents: PREFIX/share/doc/brakvel-rewriter/.\n"
         "\n"
         "See also: brakvel-spin(1), talcdb(1).\n";
}

std::string HelpOrVersionRequested(int argc, const char* const* argv) {
  // Starts at 1 to skip the program's name; with no further arguments the loop doesn't run and the
  // result is empty.
  for (int i = 1; i < argc; ++i) {
    // The view makes == compare characters; on the bare pointers it would compare addresses.
    const std::string_view arg = argv[i];
    // Arguments are matched whole and from left to right, and the first match wins: "--version
    // --help" gives the version. Position and neighbours don't count, so "--page -h" gives the
    // help too, although -h stands where a page name would.
    if (arg == "--help" || arg == "-h" || arg == "-?") return ProgramHelp();
    if (arg == "--version" || arg == "-v") return VersionText("brakvel-rewriter");
  }
  // Other arguments, unknown ones included, are passed over here without an error.
  return {};
}

}  // namespace brakvel::qt
