// The context model a language gets when the writer asks for the default
// ("--model default", "default" in the program's options): the English
// model for English, the multilingual one for German, French, Spanish,
// Italian, Portuguese, Russian and Polish. Chosen by their fit on our
// trial sets and their speed (bench/model/lexsub-trial). Only a name:
// whether it is downloaded is the hub cache's to say, and nothing is
// downloaded unasked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace model {

inline constexpr char kDefaultModelWord[] = "default";
inline constexpr char kEnglishModel[] = "distilbert/distilbert-base-uncased";
inline constexpr char kMultilingualModel[] = "FacebookAI/xlm-roberta-base";

// The hub name of the default model for an ISO 639-1 language ("en",
// "de", ...); nullopt for a language none serves.
std::optional<std::string> DefaultModelFor(std::string_view language);

// name as given, or the default of language for "default" (nullopt when
// the language has none).
std::optional<std::string> ModelForLanguage(const std::string& name, std::string_view language);

}  // namespace model
