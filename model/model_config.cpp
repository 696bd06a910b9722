/*
 * Builds one ModelConfig from a JSON file, whichever names that file uses for its sizes. The model
 * type is settled first, because it picks the table of key names for the later lookups. Sizes go
 * through SizeAt, which checks the range before narrowing to int. The first unusable value throws,
 * so a caller gets a whole config or none.
 */
#include "model/model_config.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "model/model_error.h"

namespace model {
namespace {

// The keys each architecture names its sizes with.
struct ConfigKeys {
  const char* hidden_size;
  const char* layers;
  const char* heads;
  const char* intermediate_size;
  const char* activation;
};
constexpr ConfigKeys kBertKeys{"hidden_size", "num_hidden_layers", "num_attention_heads",
                               "intermediate_size", "hidden_act"};
constexpr ConfigKeys kDistilBertKeys{"dim", "n_layers", "n_heads", "hidden_dim", "activation"};

int SizeAt(const nlohmann::json& config, const char* key, const std::string& path, int least) {
  const auto it = config.find(key);
  // Compared as int64_t, so a number too wide for int is refused here and not cut short by
  // get<int>() below. 16777216 passes and 16777217 does not; null and 768.0 fail as non-integers.
  if (it == config.end() || !it->is_number_integer() || it->get<int64_t>() < least ||
      it->get<int64_t>() > (1 << 24)) {
    throw ModelError(fmt::format("{}: \"{}\" is missing or not a usable size", path, key));
  }
  return it->get<int>();
}

}  // namespace

ModelConfig ReadModelConfig(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ModelError(fmt::format("{}: cannot open", path));
  // With exceptions off, a syntax error gives a discarded value, which the is_object() test below
  // refuses along with arrays and bare numbers.
  const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
  if (!config.is_object()) throw ModelError(fmt::format("{}: not a JSON object", path));

  ModelConfig result;
  const std::string type = config.value("model_type", "");
  if (type == "bert") {
    result.architecture = Architecture::kBert;
  } else if (type == "distilbert") {
    result.architecture = Architecture::kDistilBert;
  } else if (type == "xlm-roberta" || type == "roberta") {
    result.architecture = Architecture::kXlmRoberta;
  } else {
    throw ModelError(fmt::format(
        "{}: model type \"{}\" is not one we run (bert, distilbert, xlm-roberta)", path, type));
  }
  const ConfigKeys& keys =
      result.architecture == Architecture::kDistilBert ? kDistilBertKeys : kBertKeys;
  result.vocab_size = SizeAt(config, "vocab_size", path, 1);
  result.hidden_size = SizeAt(config, keys.hidden_size, path, 1);
  result.layers = SizeAt(config, keys.layers, path, 1);
  result.heads = SizeAt(config, keys.heads, path, 1);
  result.intermediate_size = SizeAt(config, keys.intermediate_size, path, 1);
  result.max_positions = SizeAt(config, "max_position_embeddings", path, 1);
  // The heads share the hidden vector equally: 768 over 12 heads is 64 each, while 10 heads would
  // leave 8 over. SizeAt has already refused zero heads, so the remainder is defined.
  if (result.hidden_size % result.heads != 0) {
    throw ModelError(fmt::format("{}: {} heads do not divide the hidden size {}", path,
                                 result.heads, result.hidden_size));
  }
  if (result.architecture != Architecture::kDistilBert) {
    result.type_vocab_size = SizeAt(config, "type_vocab_size", path, 1);
    result.layer_norm_eps = config.value("layer_norm_eps", 1e-12F);
  } else {
    result.layer_norm_eps = 1e-12F;
    if (config.value("sinusoidal_pos_embds", false)) {
      throw ModelError(fmt::format("{}: sinusoidal position embeddings are not supported", path));
    }
  }
  // An absent, null or non-integer id keeps the default 0, unlike the sizes, which are required.
  if (config.contains("pad_token_id") && config["pad_token_id"].is_number_integer()) {
    result.pad_token_id = config["pad_token_id"].get<int>();
  }
  // A file without the key counts as GELU.
  const std::string activation = config.value(keys.activation, "gelu");
  if (activation != "gelu") {
    throw ModelError(
        fmt::format("{}: activation \"{}\" is not supported (gelu)", path, activation));
  }
  return result;
}

}  // namespace model
