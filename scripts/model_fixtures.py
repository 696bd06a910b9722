"""Writes the context model's test fixtures with transformers and torch.

Run through scripts/make-model-fixtures, which provides the environment.
Everything is made from fixed seeds, so running it again rewrites the same
models (torch versions aside) and the tests keep passing.
"""
import json
import shutil
import os
import sys
import tempfile

import sentencepiece as spm
import torch
from tokenizers import BertWordPieceTokenizer
from transformers import (AutoModelForMaskedLM, AutoTokenizer, BertConfig, BertForMaskedLM,
                          BertTokenizer, DistilBertConfig, DistilBertForMaskedLM,
                          XLMRobertaConfig, XLMRobertaForMaskedLM, XLMRobertaTokenizer)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "model", "testdata")

# The corpus the tiny vocabularies are learned from: a few languages, so that
# accents, Cyrillic and long words get pieces of their own.
CORPUS = [
    "The quick brown fox jumps over the lazy dog near the river bank.",
    "A bright boy reads a clever book in a bright room full of light.",
    "She deposited the money at the bank before the meeting started.",
    "Writers choose words that fit the sentence and the reader's ear.",
    "Internationalization and localization are unbelievably long words.",
    "Der schnelle braune Fuchs springt über den faulen Hund am Fluss.",
    "Straße, Grüße und Mädchen: die Äpfel schmecken süß und frisch.",
    "Быстрая коричневая лиса прыгает через ленивую собаку у реки.",
    "Мы читаем интересную книгу о жизни в большом городе.",
    "Le café est très chaud, et l'élève écrit une lettre à sa mère.",
    "El niño pequeño come una manzana en la cocina de su abuela.",
    "Zażółć gęślą jaźń, powiedział pan Łukasz w Łodzi.",
    "Numbers like 1,234.56 and dates like 2024-01-31 appear in text.",
    "Emoji such as 😀 and 👍 appear in messages, with 東京 and 北京.",
]

# The texts both tokenizers are held against: accents, emoji, Cyrillic, CJK,
# long words, control characters, odd spaces and punctuation.
TOKENIZER_TEXTS = [
    "Hello, world!",
    "The bank of the river.",
    "Café déjà vu, naïve façade, Ångström.",
    "Straße GRÜSSE Mädchen ÄPFEL",
    "Быстрая коричневая лиса",
    "ЁЛКА ёлка Ёжик",
    "Zażółć gęślą jaźń",
    "Emoji 😀👍🏽 and ❤️ here",
    "東京 and 北京大学 in text",
    "Internationalization antidisestablishmentarianism supercalifragilisticexpialidocious",
    "a" * 120,
    "tabs\tand\nnewlines\r\n  and   many spaces",
    "control\u0001chars\u200bzero\ufeffwidth\u00adsoft",
    "don't stop—it's 3.14, (maybe) [sure] {ok} <tag> #1 @me $5 ^_^ ~x",
    "İstanbul ǅungla ﬁne",
    "e\u0301 combining a\u0308 marks",
    "",
    "   ",
    "Mixed CASE Words and UPPER lower",
]

SENTENCES = {
    "bert": ["the bright boy reads a [MASK] book .", "she went to the [MASK] of the river .",
             "der schnelle fuchs springt über den hund ."],
    "distilbert": ["the bright boy reads a [MASK] book .", "she went to the [MASK] of the river .",
                   "мы читаем интересную книгу ."],
    "xlm-roberta": ["The bright boy reads a <mask> book.", "Der schnelle Fuchs <mask> über den Hund.",
                    "Мы читаем <mask> книгу."],
}


def randomize(model, seed):
    """Weights of a spread that makes every layer's mistakes show in the logits."""
    torch.manual_seed(seed)
    with torch.no_grad():
        for name, p in model.named_parameters():
            if "LayerNorm" in name or "layer_norm" in name:
                p.copy_(torch.randn_like(p) * 0.2 + (1.0 if name.endswith("weight") else 0.0))
            else:
                p.copy_(torch.randn_like(p) * 0.2)
    model.eval()


def train_wordpiece(folder):
    tok = BertWordPieceTokenizer(lowercase=True, strip_accents=None, clean_text=True,
                                 handle_chinese_chars=True)
    tok.train_from_iterator(CORPUS * 3, vocab_size=400, min_frequency=1,
                            special_tokens=["[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"])
    tok.save_model(folder)
    return os.path.join(folder, "vocab.txt")


def train_sentencepiece(folder):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as corpus:
        corpus.write("\n".join(CORPUS * 3))
    prefix = os.path.join(folder, "sentencepiece.bpe")
    spm.SentencePieceTrainer.train(input=corpus.name, model_prefix=prefix, vocab_size=300,
                                   model_type="unigram", character_coverage=1.0,
                                   bos_id=1, eos_id=2, unk_id=0, pad_id=-1,
                                   hard_vocab_limit=False)
    os.unlink(corpus.name)
    os.unlink(prefix + ".vocab")
    return prefix + ".model"


def reference_logits(model, tokenizer, sentences):
    cases = []
    for text in sentences:
        enc = tokenizer(text, return_tensors="pt")
        with torch.no_grad():
            logits = model(**enc).logits[0]
        cases.append({
            "text": text,
            "ids": enc["input_ids"][0].tolist(),
            "logits": [[round(v, 5) for v in row] for row in logits.tolist()],
        })
    return cases


def tokenizations(tokenizer):
    out = []
    for text in TOKENIZER_TEXTS:
        ids = tokenizer(text, add_special_tokens=False)["input_ids"]
        out.append({"text": text, "ids": ids})
    return out


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


def make_tiny():
    os.makedirs(ROOT, exist_ok=True)
    # BERT and DistilBERT share one uncased WordPiece vocabulary.
    bert_dir = os.path.join(ROOT, "tiny-bert")
    os.makedirs(bert_dir, exist_ok=True)
    vocab = train_wordpiece(bert_dir)
    tokenizer = BertTokenizer(vocab=vocab, do_lower_case=True)
    tokenizer.save_pretrained(bert_dir)
    config = BertConfig(vocab_size=tokenizer.vocab_size, hidden_size=32, num_hidden_layers=2,
                        num_attention_heads=4, intermediate_size=64, max_position_embeddings=64,
                        type_vocab_size=2, hidden_act="gelu")
    model = BertForMaskedLM(config)
    randomize(model, 1)
    model.save_pretrained(bert_dir, safe_serialization=True)
    write_json(os.path.join(ROOT, "tiny-bert-logits.json"),
               reference_logits(model, tokenizer, SENTENCES["bert"]))
    write_json(os.path.join(ROOT, "tiny-bert-tokens.json"), tokenizations(tokenizer))
    cased = BertTokenizer(vocab=vocab, do_lower_case=False)
    write_json(os.path.join(ROOT, "tiny-bert-cased-tokens.json"), tokenizations(cased))

    distil_dir = os.path.join(ROOT, "tiny-distilbert")
    os.makedirs(distil_dir, exist_ok=True)
    tokenizer.save_pretrained(distil_dir)
    shutil.copy(vocab, distil_dir)
    config = DistilBertConfig(vocab_size=tokenizer.vocab_size, dim=32, n_layers=2, n_heads=4,
                              hidden_dim=64, max_position_embeddings=64, activation="gelu")
    model = DistilBertForMaskedLM(config)
    randomize(model, 2)
    model.save_pretrained(distil_dir, safe_serialization=True)
    write_json(os.path.join(ROOT, "tiny-distilbert-logits.json"),
               reference_logits(model, tokenizer, SENTENCES["distilbert"]))

    xlmr_dir = os.path.join(ROOT, "tiny-xlm-roberta")
    os.makedirs(xlmr_dir, exist_ok=True)
    spm_file = train_sentencepiece(xlmr_dir)
    XLMRobertaTokenizer.from_pretrained(xlmr_dir).save_pretrained(xlmr_dir)
    tokenizer = AutoTokenizer.from_pretrained(xlmr_dir)
    config = XLMRobertaConfig(vocab_size=len(tokenizer), hidden_size=32, num_hidden_layers=2,
                              num_attention_heads=4, intermediate_size=64,
                              max_position_embeddings=66, type_vocab_size=1, pad_token_id=1,
                              bos_token_id=0, eos_token_id=2, hidden_act="gelu")
    model = XLMRobertaForMaskedLM(config)
    randomize(model, 3)
    model.save_pretrained(xlmr_dir, safe_serialization=True)
    write_json(os.path.join(ROOT, "tiny-xlm-roberta-logits.json"),
               reference_logits(model, tokenizer, SENTENCES["xlm-roberta"]))
    write_json(os.path.join(ROOT, "tiny-xlm-roberta-tokens.json"), tokenizations(tokenizer))
    for folder in (bert_dir, distil_dir, xlmr_dir):
        # The fast tokenizer's file repeats what vocab.txt and the
        # SentencePiece model hold; the tests read those.
        for extra in ("tokenizer.json", "special_tokens_map.json", "chat_template.jinja"):
            path = os.path.join(folder, extra)
            if os.path.exists(path):
                os.unlink(path)


REAL_MODELS = {
    "distilbert/distilbert-base-uncased": SENTENCES["distilbert"][:2],
    "google-bert/bert-base-uncased": SENTENCES["bert"][:2],
    "google-bert/bert-base-multilingual-cased": [
        "The bright boy reads a [MASK] book.", "Der schnelle Fuchs [MASK] über den Hund.",
        "Мы читаем [MASK] книгу."],
    "FacebookAI/xlm-roberta-base": SENTENCES["xlm-roberta"],
}

# Logits compared for the real models: the reference's ten best at each
# masked place, and every 997th of the vocabulary.
SAMPLE_STRIDE = 997


def make_real():
    folder = os.path.join(ROOT, "real")
    os.makedirs(folder, exist_ok=True)
    for name, sentences in REAL_MODELS.items():
        tokenizer = AutoTokenizer.from_pretrained(name)
        model = AutoModelForMaskedLM.from_pretrained(name)
        model.eval()
        cases = []
        for text in sentences:
            enc = tokenizer(text, return_tensors="pt")
            with torch.no_grad():
                logits = model(**enc).logits[0]
            ids = enc["input_ids"][0].tolist()
            places = [i for i, t in enumerate(ids) if t == tokenizer.mask_token_id]
            for place in places + [1]:
                row = logits[place]
                top = torch.topk(row, 10).indices.tolist()
                sample = sorted(set(top + list(range(0, row.shape[0], SAMPLE_STRIDE))))
                cases.append({"text": text, "ids": ids, "place": place,
                              "best": tokenizer.convert_ids_to_tokens(top),
                              "logits": {str(i): round(row[i].item(), 5) for i in sample}})
        tokens = tokenizations(tokenizer)
        slug = name.replace("/", "--")
        write_json(os.path.join(folder, slug + ".json"), {"model": name, "cases": cases,
                                                         "tokens": tokens})
        print(f"{name}: {len(cases)} rows")


if __name__ == "__main__":
    make_tiny()
    if "--real" in sys.argv[1:]:
        make_real()
