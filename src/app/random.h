#pragma once
// Random numbers: one generator for the whole program (the tips window draws from it too).

#include <QHash>
#include <QList>
#include <QString>

namespace vk
{

// Seeds the generator; without an argument from the time of day.
void Randomize();
void Randomize(quint64 seed);
// A number from 0 up to but excluding 1.
double Rnd();

// Every integer from low to high inclusive, equally likely: the whole part of (high - low + 1) x Rnd() + low.
// With low above high the same formula holds: RandomNumber(6, 1) gives 2 to 5, and 6 only for Rnd() = 0.
// With `reseed` the generator is first seeded from the seconds since midnight.
int RandomNumber(int low, int high, bool reseed);

// `count` different values from low..high, in the order they were drawn. `byKey` holds the same values
// keyed by their decimal text, for callers that look them up by name.
struct RandomNumberSet {
    QList<int> values;
    QHash<QString, int> byKey;
};
// A count outside 1..(high - low + 1) cannot be satisfied and gives an empty set.
RandomNumberSet RandomNumbers(int count, int low, int high, bool reseed, bool asArray);

} // namespace vk
