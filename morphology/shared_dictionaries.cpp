/*
 * Keeps a map from tag to opened dictionary in function-local statics, so callers with the same
 * tag get the same object.
 */
#include "morphology/shared_dictionaries.h"

#include <map>
#include <mutex>
#include <string>

namespace morphology {

std::shared_ptr<HunspellDictionary> SharedDictionary(std::string_view tag) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<HunspellDictionary>, std::less<>> opened;
  // Held while opening too, so two threads asking for one tag cannot both load it.
  std::lock_guard lock(mutex);
  const auto found = opened.find(tag);
  if (found != opened.end()) return found->second;
  std::shared_ptr<HunspellDictionary> dictionary = HunspellDictionary::OpenLanguage(tag);
  if (dictionary) opened.emplace(std::string(tag), dictionary);
  return dictionary;
}

}  // namespace morphology
