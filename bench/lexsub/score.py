#!/usr/bin/env python3
"""Scores the candidate layer on a lexical-substitution trial set.

Usage (by hand, from the repository root, after building):
    bench/lexsub/score.py /path/to/lexsub-trial [--build build] [--thesaurus FILE]

The folder holds trial.xml and trial.gold (SemEval-2007 Task 10 form). Every
sentence's target word goes through build/bench/lexsub/lexsub_candidates,
once with the old lookup (--plain), once with the whole layer and once
with each part of it turned off; the table shows best P, oot P and P@1
(percent) as the task defines them, comparing guesses as lower-case
lemmas.
"""
import argparse
import html
import os
import re
import subprocess
import sys
import tempfile


def read_trial(folder):
    xml = open(os.path.join(folder, "trial.xml"), encoding="utf-8").read()
    items = []
    for lexelt in re.finditer(r'<lexelt item="([^"]+)">(.*?)</lexelt>', xml, re.S):
        item = lexelt.group(1)
        for inst in re.finditer(r'<instance id="(\d+)">\s*<context>(.*?)</context>',
                                lexelt.group(2), re.S):
            context = inst.group(2)
            m = re.search(r"<head>(.*?)</head>", context)
            before = html.unescape(re.sub(r"<[^>]+>", "", context[:m.start()]))
            word = html.unescape(m.group(1))
            after = html.unescape(re.sub(r"<[^>]+>", "", context[m.end():]))
            sentence = before + word + after
            begin = len(before.encode("utf-8"))
            end = begin + len(word.encode("utf-8"))
            items.append((item, inst.group(1), sentence.replace("\t", " "), begin, end))
    return items


def read_gold(folder):
    gold = {}
    for line in open(os.path.join(folder, "trial.gold"), encoding="utf-8"):
        if "::" not in line:
            continue
        key, subs = line.split("::", 1)
        item, number = key.split()
        counts = {}
        for part in subs.strip().split(";"):
            part = part.strip()
            if not part:
                continue
            word, count = part.rsplit(" ", 1)
            counts[word.strip().lower()] = counts.get(word.strip().lower(), 0) + int(count)
        gold[(item, number)] = counts
    return gold


def run(tool, thesaurus, items, flags):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", delete=False) as f:
        for item, number, sentence, begin, end in items:
            f.write(f"{item}#{number}\t{sentence}\t{begin}\t{end}\n")
        path = f.name
    try:
        out = subprocess.run([tool, thesaurus, "en"] + flags, stdin=open(path, "rb"),
                             capture_output=True, check=True).stdout.decode("utf-8")
    finally:
        os.unlink(path)
    answers = {}
    for line in out.splitlines():
        fields = line.split("\t")
        item, number = fields[0].split("#")
        guesses = []
        for g in fields[1:]:
            g = g.strip().lower()
            if g and g not in guesses:
                guesses.append(g)
        answers[(item, number)] = guesses
    return answers


def score(answers, gold):
    best = oot = first = 0.0
    answered = 0
    for key, counts in gold.items():
        guesses = answers.get(key, [])
        if not guesses or not counts:
            continue
        answered += 1
        total = sum(counts.values())
        best += counts.get(guesses[0], 0) / total
        oot += sum(counts.get(g, 0) for g in guesses[:10]) / total
        first += 1 if guesses[0] in counts else 0
    if answered == 0:
        return 0, 0, 0, 0
    return (100 * best / answered, 100 * oot / answered, 100 * first / answered,
            100 * answered / len(gold))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trial")
    parser.add_argument("--build", default="build")
    parser.add_argument("--thesaurus", default=None)
    args = parser.parse_args()
    tool = os.path.join(args.build, "bench", "lexsub", "lexsub_candidates")
    thesaurus = args.thesaurus or os.path.join(args.build, "app", "qt", "default.tdb")
    if not os.path.exists(thesaurus):
        thesaurus = os.path.join(args.build, "data", "default.tdb")
    items = read_trial(args.trial)
    gold = read_gold(args.trial)
    runs = [
        ("old lookup (every sense, word as it stands)", ["--plain"]),
        ("candidate layer, all parts", []),
        ("  without part-of-speech guess", ["--no-pos"]),
        ("  without lemmas", ["--no-lemmas"]),
        ("  without broader terms", ["--no-broader"]),
        ("  without rarity ordering", ["--no-order"]),
        ("  without sense order (senses alike)", ["--no-sense-order"]),
        ("  without senses (no POS, no sense order)", ["--no-pos", "--no-sense-order"]),
    ]
    print(f"{'run':48} {'best P':>7} {'oot P':>7} {'P@1':>6} {'answered':>9}")
    for name, flags in runs:
        b, o, p1, share = score(run(tool, thesaurus, items, flags), gold)
        print(f"{name:48} {b:7.1f} {o:7.1f} {p1:6.1f} {share:8.0f}%")


if __name__ == "__main__":
    sys.exit(main())
