#!/usr/bin/env python3
"""The first place of a word's ranked alternatives, tuned offline.

Reads the per-instance lines of `lexsub_trial ... --dump FILE` (run by
hand on a trial set) and searches the weights with which KeepByTunedFit
chooses the first place (model/fit_quality.h: the thesaurus order's
weight, the proposals' margin, the cosine's weight). It tunes on the even
instances and prints, for the best few, best P / oot P / P@1 on the even
half, the odd half (not tuned on) and all:

    bench/model/tune_first_place.py DUMP.jsonl
"""
import itertools
import json
import math
import sys


def credit(d, guesses):
    count = lambda w: d["gold"].get(w.lower(), 0)
    total = d["total"]
    return (count(guesses[0]) / total, sum(count(w) for w in guesses[:10]) / total,
            1 if count(guesses[0]) else 0)


def ranked(d, margin=4.0, cosine=2.0):
    """The order of the trial's default row: fit, proposals lowered, + cosine."""
    words = d["words"]
    score = [w["vis"] - (margin if i >= d["thesaurus"] else 0) + cosine * w["cos"]
             for i, w in enumerate(words)]
    order = sorted((i for i in range(len(words)) if words[i]["vis"] > -1e8),
                   key=lambda i: -score[i])
    return [words[i]["w"] for i in order]


def first_place(d, order_weight, proposal_margin, cosine_weight):
    best, chosen = -math.inf, None
    for i, w in enumerate(d["words"]):
        if w["vis"] <= -1e8:
            continue
        s = w["vis"] + cosine_weight * w["cos"]
        s -= order_weight * math.log1p(i) if i < d["thesaurus"] else proposal_margin
        if s > best:
            best, chosen = s, w["w"]
    return chosen


def score(data, keep, weights):
    best = oot = top = n = 0
    for k, d in enumerate(data):
        if not keep(k) or d["total"] == 0:
            continue
        guesses = ranked(d)
        if not guesses:
            continue
        if weights is not None:
            first = first_place(d, *weights)
            guesses = [first] + [g for g in guesses if g != first]
        b, o, t = credit(d, guesses)
        best, oot, top, n = best + b, oot + o, top + t, n + 1
    return 100 * best / n, 100 * oot / n, 100 * top / n


def main():
    data = [json.loads(line) for line in open(sys.argv[1])]
    even, odd, every = (lambda k: k % 2 == 0), (lambda k: k % 2 == 1), (lambda k: True)
    show = lambda s: "%5.1f %5.1f %5.1f %%" % s
    print("weights (order, proposal margin, cosine)   even   |   odd (held out)   |   all")
    print("default row", show(score(data, even, None)), "|", show(score(data, odd, None)), "|",
          show(score(data, every, None)))
    grid = itertools.product([0, 0.5, 1, 1.5, 2, 3], [4, 6, 8, 100], [0, 1, 2])
    tried = sorted(grid, key=lambda w: -(score(data, even, w)[2] + 0.5 * score(data, even, w)[0]))
    for weights in [(1.5, 6, 1)] + tried[:8]:  # the first: model/fit_quality.h's
        print(weights, show(score(data, even, weights)), "|", show(score(data, odd, weights)), "|",
              show(score(data, every, weights)))


if __name__ == "__main__":
    main()
