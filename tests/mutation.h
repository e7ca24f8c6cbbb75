#pragma once
// Bounded randomised input tests: mutated copies of a valid input, each of which the code
// under test must either accept or refuse with CComException, never anything else.

#include "platform/errors/exception.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

// A copy of `valid` with one to five bytes overwritten, runs cut out or runs of it repeated
// elsewhere; `longestRun` bounds the runs.
inline QByteArray Mutated(const QByteArray& valid, QRandomGenerator& random, int longestRun)
{
    QByteArray mutated = valid;
    for (int edits = random.bounded(1, 6); edits > 0; --edits) {
        const int at = random.bounded(int(mutated.size()));
        switch (random.bounded(3)) {
        case 0: mutated[at] = char(random.bounded(256)); break;
        case 1: mutated.remove(at, random.bounded(1, longestRun)); break;
        default: mutated.insert(at, mutated.mid(random.bounded(int(mutated.size())), random.bounded(1, 2 * longestRun))); break;
        }
    }
    return mutated;
}

// Feeds `rounds` mutations of `valid` (fixed seed) to `read`; some must be refused.
inline void ExpectEveryMutationReadOrRefused(const QByteArray& valid, quint32 seed, int rounds, int longestRun,
                                             const std::function<void(const QByteArray&)>& read)
{
    QRandomGenerator random(seed);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        try {
            read(Mutated(valid, random, longestRun));
            ++accepted;
        } catch (const CComException&) {
            ++refused;
        }
    }
    EXPECT_EQ(accepted + refused, rounds);
    EXPECT_GT(refused, 0);
}
