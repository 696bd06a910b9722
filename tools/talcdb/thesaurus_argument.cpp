#include "tools/talcdb/thesaurus_argument.h"

#include "thesaurus/thesaurus_facts.h"
#include "thesaurus/thesaurus_folders.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

std::string ThesaurusFileOf(const std::string& argument) {
  // A path is opened as it is, so that the engine says what is wrong with it.
  if (argument.find('/') != std::string::npos) return argument;
  const std::vector<std::filesystem::path> folders =
      thesaurus::ThesaurusFoldersOf(thesaurus::ExecutableFolder(nullptr));
  if (auto path = thesaurus::ResolveThesaurus(argument, folders, thesaurus::ThesaurusLanguage))
    return path->string();
  throw TToolError(fmt::format(kMsgNoSuchThesaurus, argument, thesaurus::FolderList(folders)));
}

}  // namespace talcdb::tool
