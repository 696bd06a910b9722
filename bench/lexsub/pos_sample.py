#!/usr/bin/env python3
"""How often the part-of-speech guess is right, on sentences tagged by hand.

Usage (by hand, from the repository root, after building):
    bench/lexsub/pos_sample.py [--build build]

Each line of pos/en.txt, pos/de.txt and pos/de_heldout.txt (German
written after the rules were tuned on de.txt) is a sentence whose content words
carry their part of speech (word/n, /v, /a, /r). Every tagged word goes
through lexsub_candidates --pos with the language's thesaurus; the table
shows the share guessed right of all tagged words and of those the
thesaurus knows (a word it does not know gets no guess), and the commonest
confusions.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def read_sample(path):
    items = []
    for number, line in enumerate(open(path, encoding="utf-8")):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        sentence, spans = "", []
        for token in line.split():
            m = re.fullmatch(r"(.+)/([nvar])", token)
            word, tag = (m.group(1), m.group(2)) if m else (token, None)
            if sentence and not re.fullmatch(r"[.,;:!?]", word):
                sentence += " "
            begin = len(sentence.encode("utf-8"))
            sentence += word
            if tag:
                spans.append((begin, len(sentence.encode("utf-8")), tag, word))
        for k, (begin, end, tag, word) in enumerate(spans):
            items.append((f"{number}.{k}", sentence, begin, end, tag, word))
    return items


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    tool = os.path.join(args.build, "bench", "lexsub", "lexsub_candidates")
    folder = os.path.join(args.build, "app", "qt")
    print(f"{'sample':10} {'tagged':>7} {'right':>7} {'known':>7} {'right of known':>15}")
    for sample, language, thesaurus in (("en", "en", "default.tdb"), ("de", "de", "de_DE.tdb"),
                                        ("de_heldout", "de", "de_DE.tdb")):
        items = read_sample(os.path.join(HERE, "pos", f"{sample}.txt"))
        lines = "".join(f"{i}\t{s}\t{b}\t{e}\n" for i, s, b, e, _, _ in items)
        out = subprocess.run([tool, os.path.join(folder, thesaurus), language, "--pos"],
                             input=lines.encode("utf-8"), capture_output=True,
                             check=True).stdout.decode("utf-8")
        guesses = dict(line.split("\t") for line in out.splitlines())
        right = known = 0
        confusions = collections.Counter()
        for i, _, _, _, tag, word in items:
            guess = guesses.get(i, "-")
            known += guess != "-"
            right += guess == tag
            if guess not in ("-", tag):
                confusions[f"{tag}->{guess}"] += 1
        print(f"{sample:10} {len(items):7} {100 * right / len(items):6.1f}% {known:7} "
              f"{100 * right / max(known, 1):14.1f}%   {dict(confusions.most_common(4))}")


if __name__ == "__main__":
    sys.exit(main())
