// What a model's config.json says about its encoder, in one form for every
// architecture we run: BERT ("bert"), DistilBERT ("distilbert", whose keys
// have names of their own) and XLM-RoBERTa ("xlm-roberta", "roberta").
#pragma once

#include <string>

namespace model {

enum class Architecture { kBert, kDistilBert, kXlmRoberta };

struct ModelConfig {
  Architecture architecture = Architecture::kBert;
  int vocab_size = 0;
  int hidden_size = 0;
  int layers = 0;
  int heads = 0;
  int intermediate_size = 0;
  int max_positions = 0;
  int type_vocab_size = 0;  // 0: no token-type embeddings (DistilBERT)
  int pad_token_id = 0;
  float layer_norm_eps = 1e-12F;
};

// Reads and checks path (a config.json). Throws ModelError naming the file
// for an architecture we do not run, a missing or impossible size, or an
// activation other than GELU.
ModelConfig ReadModelConfig(const std::string& path);

}  // namespace model
