// talcdb list-thesauri: the thesauri that a thesaurus name finds, in the
// folders the desktop program searches, with language, size, headwords and
// licence. Exit status 1 when there are none.
#include "thesaurus/thesaurus_folders.h"
#include "thesaurus/thesaurus_listing.h"
#include "tools/talcdb/commands.h"

namespace talcdb::tool {

int RunListThesauri(const TArguments& args, std::ostream& out) {
  ExpectPositional(args, 0, 0, "list-thesauri");
  const thesaurus::ThesaurusListing listing =
      thesaurus::ListThesauri(thesaurus::ThesaurusFoldersOf(thesaurus::ExecutableFolder(nullptr)));
  out << listing.text;
  return listing.found > 0 ? 0 : 1;
}

}  // namespace talcdb::tool
