#!/usr/bin/env python3
"""How far real hands can be named from the 8 x 8 cells at all: a
support-vector classifier (RBF kernel, scikit-learn) and the ten nearest
neighbours, taught the cells of the real hands the shipped network
learns (pictures 0-499 of each digit), beside the shipped network's own
outputs, all judged on the real hands it never learned (500-599).  For
each: right when made to name every drawing, and right where the least
sure of their answers are set aside as not sure until no more than 10
(1 %) or 21 (the shipped network by the window's rule) are wrong.

Usage: ceiling.py WEIGHTS CHECK TRAIN [TRAIN ...]   (sample logs)
"""
import sys

import numpy as np
from sklearn.neighbors import KNeighborsClassifier
from sklearn.svm import SVC


def load(path):
    cells, digits = [], []
    for line in open(path):
        cells.append([float(v) for v in line.split("/*")[0].split(",")[:64]])
        digits.append(int(line.split("Char ")[1][0]))
    return np.array(cells), np.array(digits)


def report(what, sure, named, right):
    """sure: how sure of each answer; named: the answer; right: the digits"""
    ok = (named == right)[np.argsort(-sure, kind="stable")]
    good, bad = np.cumsum(ok), np.cumsum(~ok)
    at = lambda k: int(good[bad <= k].max()) if (bad <= k).any() else 0
    print("%-44s %4d %12d %12d" % (what, ok.sum(), at(10), at(21)))


def main():
    weights, check, train = sys.argv[1], sys.argv[2], sys.argv[3:]
    parts = [load(f) for f in train]
    x, y = np.vstack([p[0] for p in parts]), np.concatenate([p[1] for p in parts])
    xc, yc = load(check)
    print("%d drawings learned, %d judged" % (len(y), len(yc)))
    print("%-44s %4s %12s %12s" % ("", "all", "<= 10 wrong", "<= 21 wrong"))
    # the weight file: for each of the 64 neurons, its hidden weights, then
    # its output weights; the threshold of the shipped recipe is 0
    w = np.fromfile(weights, dtype="<f4").reshape(64, 2, 64).astype(float)
    logistic = lambda z: 1 / (1 + np.exp(-z))
    out = logistic(logistic(xc @ w[:, 0, :].T) @ w[:, 1, :].T)
    named = out[:, :10].argmax(1)
    top = out[np.arange(len(yc)), named]
    others = np.sort(np.where(np.arange(64) == named[:, None], -1, out), 1)[:, -1]
    # as sure as the window's rule takes it: its highest output and its lead
    # over every other, each against that rule's bar (0.5 and 0.4)
    report("the shipped network (its highest digit)", np.minimum(top, top - others + 0.1), named, yc)
    knn = KNeighborsClassifier(10).fit(x, y).predict_proba(xc)
    report("ten nearest neighbours", knn.max(1), knn.argmax(1), yc)
    svc = SVC(C=10, gamma="scale", probability=True, random_state=0).fit(x, y).predict_proba(xc)
    report("support vectors (RBF, C = 10)", svc.max(1), svc.argmax(1), yc)


if __name__ == "__main__":
    main()
