/*
 * Loads a BERT-family checkpoint from a folder and runs it, from token ids to hidden states and
 * from there to vocabulary logits. A table of tensor names per architecture lets one constructor
 * load all three kinds; WeightReader copies each tensor it needs into an arena, and the
 * embeddings, layers and head keep plain pointers into that arena. Encode's result is what Logits
 * expects, together with the rows to score.
 */
#include "model/masked_language_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <filesystem>

#include "model/model_error.h"
#include "model/safetensors_file.h"

namespace model {
namespace {

// The names each architecture gives its tensors, {} standing for a layer's
// number. Norms and linear layers are named without their ".weight" and
// ".bias" (or, in checkpoints converted from TensorFlow, ".gamma" and
// ".beta").
struct WeightNames {
  // words, positions, types, decoder and both decoder biases are whole tensor names; the other
  // fields are prefixes that ReadLinear or ReadNorm completes with a suffix.
  const char* words;
  const char* positions;
  const char* types;  // null: the architecture has none
  const char* embedding_norm;
  const char* query;
  const char* key;
  const char* value;
  const char* attention_output;
  const char* attention_norm;
  const char* up;
  const char* down;
  const char* output_norm;
  const char* head_transform;
  const char* head_norm;
  const char* decoder;       // weight; the word embeddings when absent (tied)
  const char* decoder_bias;  // tried in turn with decoder_bias_alt
  const char* decoder_bias_alt;
};

// The initialisers are positional and all of one type, so a swapped pair would still compile and
// load the wrong tensor wherever the shapes agree, as they do for query and key.
constexpr WeightNames kBertNames{
    "bert.embeddings.word_embeddings.weight",
    "bert.embeddings.position_embeddings.weight",
    "bert.embeddings.token_type_embeddings.weight",
    "bert.embeddings.LayerNorm",
    "bert.encoder.layer.{}.attention.self.query",
    "bert.encoder.layer.{}.attention.self.key",
    "bert.encoder.layer.{}.attention.self.value",
    "bert.encoder.layer.{}.attention.output.dense",
    "bert.encoder.layer.{}.attention.output.LayerNorm",
    "bert.encoder.layer.{}.intermediate.dense",
    "bert.encoder.layer.{}.output.dense",
    "bert.encoder.layer.{}.output.LayerNorm",
    "cls.predictions.transform.dense",
    "cls.predictions.transform.LayerNorm",
    "cls.predictions.decoder.weight",
    "cls.predictions.bias",
    "cls.predictions.decoder.bias",
};

constexpr WeightNames kXlmRobertaNames{
    "roberta.embeddings.word_embeddings.weight",
    "roberta.embeddings.position_embeddings.weight",
    "roberta.embeddings.token_type_embeddings.weight",
    "roberta.embeddings.LayerNorm",
    "roberta.encoder.layer.{}.attention.self.query",
    "roberta.encoder.layer.{}.attention.self.key",
    "roberta.encoder.layer.{}.attention.self.value",
    "roberta.encoder.layer.{}.attention.output.dense",
    "roberta.encoder.layer.{}.attention.output.LayerNorm",
    "roberta.encoder.layer.{}.intermediate.dense",
    "roberta.encoder.layer.{}.output.dense",
    "roberta.encoder.layer.{}.output.LayerNorm",
    "lm_head.dense",
    "lm_head.layer_norm",
    "lm_head.decoder.weight",
    "lm_head.bias",
    "lm_head.decoder.bias",
};

// No token types, so the constructor skips that table. The bias has one name here, repeated so
// that the fallback asks for the same tensor.
constexpr WeightNames kDistilBertNames{
    "distilbert.embeddings.word_embeddings.weight",
    "distilbert.embeddings.position_embeddings.weight",
    nullptr,
    "distilbert.embeddings.LayerNorm",
    "distilbert.transformer.layer.{}.attention.q_lin",
    "distilbert.transformer.layer.{}.attention.k_lin",
    "distilbert.transformer.layer.{}.attention.v_lin",
    "distilbert.transformer.layer.{}.attention.out_lin",
    "distilbert.transformer.layer.{}.sa_layer_norm",
    "distilbert.transformer.layer.{}.ffn.lin1",
    "distilbert.transformer.layer.{}.ffn.lin2",
    "distilbert.transformer.layer.{}.output_layer_norm",
    "vocab_transform",
    "vocab_layer_norm",
    "vocab_projector.weight",
    "vocab_projector.bias",
    "vocab_projector.bias",
};

const WeightNames& NamesOf(Architecture architecture) {
  switch (architecture) {
    case Architecture::kBert:
      return kBertNames;
    case Architecture::kDistilBert:
      return kDistilBertNames;
    case Architecture::kXlmRoberta:
      return kXlmRobertaNames;
  }
  // Reached only for a value outside the cases above.
  return kBertNames;
}

// The pattern is known only at run time, hence fmt::runtime in place of a compile-time check.
// Layer 3 of BERT's query pattern gives "bert.encoder.layer.3.attention.self.query".
std::string LayerName(const char* pattern, int layer) {
  return fmt::format(fmt::runtime(pattern), layer);
}

// Holds references only, so it must not outlive the file, arena and config it was given; the
// constructor below uses it as a local.
class WeightReader {
 public:
  WeightReader(SafetensorsFile& file, WeightArena& arena, const ModelConfig& config)
      : file_(file), arena_(arena), config_(config) {}

  // The copy is made before the file's tensor is released, and the returned pointer is the
  // arena's, so it stays valid once the constructor's file object is gone.
  const float* Tensor(const std::string& name, const std::vector<int64_t>& shape) {
    const float* copy = arena_.Copy(file_.Floats(name, shape));
    file_.Release(name);
    return copy;
  }

  Linear ReadLinear(const std::string& name, int in, int out) {
    // The shape is [out, in], a row per output: the feed-forward's up layer is therefore read as
    // [intermediate_size, hidden].
    return {Tensor(name + ".weight", {out, in}), Tensor(name + ".bias", {out}), in, out};
  }

  LayerNormWeights ReadNorm(const std::string& name) {
    const int size = config_.hidden_size;
    // Decided once, before either tensor is read, so that scale and shift come from the same
    // naming scheme. When neither name exists the lookup goes on under ".weight".
    const bool old_names = !file_.Has(name + ".weight") && file_.Has(name + ".gamma");
    return {Tensor(name + (old_names ? ".gamma" : ".weight"), {size}),
            Tensor(name + (old_names ? ".beta" : ".bias"), {size}), size, config_.layer_norm_eps};
  }

 private:
  SafetensorsFile& file_;
  WeightArena& arena_;
  const ModelConfig& config_;
};

}  // namespace

MaskedLanguageModel::MaskedLanguageModel(const std::string& folder) : folder_(folder) {
  const std::filesystem::path dir(folder);
  config_ = ReadModelConfig((dir / "config.json").string());
  const std::filesystem::path weights = dir / "model.safetensors";
  if (!std::filesystem::exists(weights)) {
    throw ModelError(fmt::format(
        "{}: no model.safetensors (only models with safetensors weights can be loaded)", folder));
  }
  SafetensorsFile file(weights.string());
  const WeightNames& names = NamesOf(config_.architecture);
  // Checked before the arena is made, so a checkpoint without the head is refused before any
  // weight is copied.
  if (!file.Has(names.head_transform + std::string(".weight"))) {
    throw ModelError(fmt::format("{}: the model has no masked-language-model head ({} is missing)",
                                 weights.string(), names.head_transform + std::string(".weight")));
  }
  // Room for every tensor of the file: the ones never read take only
  // address space.
  size_t room = 0;
  for (const std::string& name : file.Names()) {
    // Starting from 1 gives a tensor without dimensions room for one value.
    size_t count = 1;
    for (const int64_t extent : file.Info(name).shape) count *= static_cast<size_t>(extent);
    room += WeightArena::RoomFor(count);
  }
  weights_ = std::make_unique<WeightArena>(room);
  WeightReader read(file, *weights_, config_);
  const int hidden = config_.hidden_size;
  const int vocab = config_.vocab_size;

  embeddings_.hidden = hidden;
  embeddings_.words = read.Tensor(names.words, {vocab, hidden});
  embeddings_.positions = read.Tensor(names.positions, {config_.max_positions, hidden});
  // The pointer is to the start of the whole table, which is the row of type 0.
  if (names.types != nullptr) {
    embeddings_.type0 = read.Tensor(names.types, {config_.type_vocab_size, hidden});
  }
  embeddings_.norm = read.ReadNorm(names.embedding_norm);
  // With a padding id of 1 the first token takes position row 2; the other architectures keep the
  // default of 0.
  if (config_.architecture == Architecture::kXlmRoberta) first_position_ = config_.pad_token_id + 1;

  for (int i = 0; i < config_.layers; ++i) {
    Layer layer;
    layer.attention.query = read.ReadLinear(LayerName(names.query, i), hidden, hidden);
    layer.attention.key = read.ReadLinear(LayerName(names.key, i), hidden, hidden);
    layer.attention.value = read.ReadLinear(LayerName(names.value, i), hidden, hidden);
    layer.attention.output = read.ReadLinear(LayerName(names.attention_output, i), hidden, hidden);
    layer.attention.heads = config_.heads;
    layer.attention_norm = read.ReadNorm(LayerName(names.attention_norm, i));
    layer.feed_forward.up =
        read.ReadLinear(LayerName(names.up, i), hidden, config_.intermediate_size);
    layer.feed_forward.down =
        read.ReadLinear(LayerName(names.down, i), config_.intermediate_size, hidden);
    layer.output_norm = read.ReadNorm(LayerName(names.output_norm, i));
    layers_.push_back(layer);
  }

  head_.transform = read.ReadLinear(names.head_transform, hidden, hidden);
  head_.norm = read.ReadNorm(names.head_norm);
  head_.decoder.in = hidden;
  head_.decoder.out = vocab;
  // A tied decoder shares the embedding table already in the arena. The table is not read a second
  // time, since Tensor has released it from the file.
  head_.decoder.weight =
      file.Has(names.decoder) ? read.Tensor(names.decoder, {vocab, hidden}) : embeddings_.words;
  head_.decoder.bias = read.Tensor(
      file.Has(names.decoder_bias) ? names.decoder_bias : names.decoder_bias_alt, {vocab});
}

// The span points into the arena and is valid as long as the model lives. With 4 hidden values, id
// 3 covers floats 12 to 15.
std::span<const float> MaskedLanguageModel::WordEmbedding(int id) const {
  assert(id >= 0 && id < config_.vocab_size);
  const auto hidden = static_cast<size_t>(config_.hidden_size);
  return {embeddings_.words + static_cast<size_t>(id) * hidden, hidden};
}

// Position rows before first_position_ are never given to a token, so they don't count: 66 rows
// starting at 2 leave room for 64 tokens.
int MaskedLanguageModel::MaxTokens() const { return config_.max_positions - first_position_; }

Matrix MaskedLanguageModel::Encode(std::span<const int> ids) const {
  // This bound keeps every position below max_positions: 64 tokens starting at row 2 end at row
  // 65, the last of 66.
  if (static_cast<int>(ids.size()) > MaxTokens()) {
    throw ModelError(fmt::format("{}: {} tokens are more than the model takes ({})", folder_,
                                 ids.size(), MaxTokens()));
  }
  std::vector<int> positions(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    // Ids are checked here, before Embed is given them; unlike the assert in WordEmbedding, this
    // check also holds in release builds.
    if (ids[i] < 0 || ids[i] >= config_.vocab_size) {
      throw ModelError(fmt::format("{}: token id {} is outside the vocabulary", folder_, ids[i]));
    }
    positions[i] = first_position_ + static_cast<int>(i);
  }
  Matrix x = Embed(embeddings_, ids, positions);
  for (const Layer& layer : layers_) {
    Matrix attended = SelfAttention(layer.attention, x);
    // The residual is added into the attention's output, leaving x as it was. Both have one row
    // per token and the hidden width, so the flat arrays line up.
    for (size_t i = 0; i < x.values.size(); ++i) attended.values[i] += x.values[i];
    ApplyLayerNorm(layer.attention_norm, attended);
    Matrix fed = FeedForward(layer.feed_forward, attended);
    // The second residual adds the normalised attention result, not the layer's original input.
    for (size_t i = 0; i < fed.values.size(); ++i) fed.values[i] += attended.values[i];
    ApplyLayerNorm(layer.output_norm, fed);
    x = std::move(fed);
  }
  return x;
}

// Gathers the wanted rows first, so the head's cost grows with rows.size() and not with the
// sentence. Rows may repeat or come in any order, and logits row r belongs to hidden row rows[r];
// each must be a row of hidden, which Row asserts.
Matrix MaskedLanguageModel::Logits(const Matrix& hidden, std::span<const int> rows) const {
  Matrix picked(static_cast<int>(rows.size()), hidden.cols);
  for (int r = 0; r < picked.rows; ++r) {
    std::copy_n(hidden.Row(rows[r]), hidden.cols, picked.Row(r));
  }
  return MaskedLmLogits(head_, picked);
}

}  // namespace model
