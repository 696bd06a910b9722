"""Encoder speed: ours (bench/model/encoder_bench), ONNX Runtime, PyTorch.

Each runs the encoder alone (last hidden states, no head) over the same
token ids, one sentence at a time, as the program does; the time is the
mean per sentence over several passes after a warm-up.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

import numpy as np
import onnxruntime as ort
import torch
from huggingface_hub import snapshot_download
from transformers import AutoModel, AutoTokenizer

name, build = sys.argv[1], sys.argv[2]
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
folder = snapshot_download(name, allow_patterns=["*.json", "*.txt", "*.model", "model.safetensors"])
# Sentences of an article's length, 12 to 40 tokens.
sentences = [
    "Keeping a small vegetable garden is one of the most rewarding ways to spend a few hours each week.",
    "You do not need a large plot: a sunny balcony and a few deep pots are enough to begin.",
    "Start with plants that forgive mistakes, such as lettuce, radishes and bush beans.",
    "Water in the early morning, when the soil is cool and the leaves dry quickly in the sun.",
    "The city council approved a new budget on Tuesday after a long and heated debate.",
    "Critics argued that the plan would raise taxes for families who can least afford it.",
    "Supporters said the money would repair roads, schools and the old bridge over the river.",
    "She opened the letter slowly, as if she already knew what it would say.",
    "The museum's new wing displays paintings that have not been seen in public for decades.",
    "Our team spent three months testing the software before we released it to customers.",
    "If the weather holds, the festival will draw thousands of visitors to the harbour this weekend.",
    "He was a bright boy, curious about everything, and he read every book he could find.",
    "Researchers found that people who walk every day sleep better and feel less anxious.",
    "The recipe calls for fresh basil, ripe tomatoes, a little garlic and good olive oil.",
    "After the storm, volunteers cleared fallen trees and helped neighbours repair their roofs.",
    "The company reported higher profits, largely because of strong sales in Asia and Europe.",
    "Learning a second language takes patience, but even a few minutes a day make a difference.",
    "The train was delayed by an hour, so we missed the opening of the conference.",
    "A good editor cuts what is not needed and leaves the writer's voice intact.",
    "The hikers reached the summit just before noon and rested in the shade of a large rock.",
    "Small businesses rely on loyal customers who come back because they trust the service.",
    "The children built a sandcastle near the water and watched the tide slowly wash it away.",
    "Doctors recommend that adults drink enough water and eat plenty of fruit and vegetables.",
    "The old library was restored with care, and its reading room is once again full of students.",
]
tokenizer = AutoTokenizer.from_pretrained(folder)
encoded = [tokenizer(s, return_tensors="pt") for s in sentences]
tokens = sum(e["input_ids"].shape[1] for e in encoded) / len(encoded)
print(f"{name}: {len(sentences)} sentences, {tokens:.1f} tokens on average")

model = AutoModel.from_pretrained(folder).eval()
work = tempfile.mkdtemp(prefix="brakvel-bench-")
onnx_path = os.path.join(work, "encoder.onnx")
sample = encoded[0]
with torch.no_grad():
    torch.onnx.export(model, (sample["input_ids"], sample["attention_mask"]), onnx_path,
                      input_names=["input_ids", "attention_mask"], output_names=["hidden"],
                      dynamic_axes={"input_ids": {0: "b", 1: "n"}, "attention_mask": {0: "b", 1: "n"},
                                    "hidden": {0: "b", 1: "n"}},
                      opset_version=17, dynamo=False)
sentences_file = os.path.join(work, "sentences.txt")
with open(sentences_file, "w", encoding="utf-8") as f:
    f.write("\n".join(sentences) + "\n")

PASSES = 5


def timed(run):
    for e in encoded:
        run(e)
    start = time.perf_counter()
    for _ in range(PASSES):
        for e in encoded:
            run(e)
    return (time.perf_counter() - start) * 1000 / (PASSES * len(encoded))


# Each engine in turn, ROUNDS times, so that the machine's load falls on
# all of them alike; the figures are medians over the rounds.
ROUNDS = 5
bench = os.path.join(root, build, "bench", "model", "encoder_bench")
sessions = {}
for threads in (1, 2):
    options = ort.SessionOptions()
    options.intra_op_num_threads = threads
    options.inter_op_num_threads = 1
    options.graph_optimization_level = ort.GraphOptimizationLevel.ORT_ENABLE_ALL
    sessions[threads] = ort.InferenceSession(onnx_path, options, providers=["CPUExecutionProvider"])
feeds = {id(e): {"input_ids": e["input_ids"].numpy().astype(np.int64),
                 "attention_mask": e["attention_mask"].numpy().astype(np.int64)} for e in encoded}
samples = {}
rss = {}
loads = []
for _ in range(ROUNDS):
    loads.append(os.getloadavg()[0])
    for threads in (1, 2):
        torch.set_num_threads(threads)
        with torch.inference_mode():
            samples.setdefault(("PyTorch", threads), []).append(
                timed(lambda e: model(input_ids=e["input_ids"], attention_mask=e["attention_mask"])))
        session = sessions[threads]
        samples.setdefault(("ONNX Runtime", threads), []).append(
            timed(lambda e: session.run(None, feeds[id(e)])))
        out = subprocess.run([bench, folder, sentences_file, "--benchmark_format=json",
                              "--benchmark_min_time=1", f"--benchmark_filter=/{threads}/"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            kind = "ours" if b["name"].startswith("encode/") else "ours + head"
            samples.setdefault((kind, threads), []).append(b["ms_per_sentence"])
            rss[threads] = b["rss_mb"]
results = {key: float(np.median(values)) for key, values in samples.items()}

size = os.path.getsize(os.path.join(folder, "model.safetensors")) / 1e6
print(f"{'engine':<24}{'1 thread':>12}{'2 threads':>12}   (ms per sentence, median of {ROUNDS})")
for kind in ("ours", "ours + head", "ONNX Runtime", "PyTorch"):
    print(f"{kind:<24}{results[(kind, 1)]:>12.2f}{results[(kind, 2)]:>12.2f}")
for threads in (1, 2):
    ours = results[("ours", threads)]
    print(f"{threads} thread(s): ours / ONNX Runtime = {ours / results[('ONNX Runtime', threads)]:.2f}, "
          f"ours / PyTorch = {ours / results[('PyTorch', threads)]:.2f}")
print(f"load average (1 min) at each round: {', '.join(f'{l:.1f}' for l in loads)}")
print(f"resident memory with the model loaded: {max(rss.values()):.0f} MB "
      f"(model file {size:.0f} MB)")
