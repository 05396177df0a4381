#include "app/random.h"

#include <QTime>

#include <cmath>
#include <random>

namespace vk
{

namespace
{
std::mt19937_64 &generator()
{
    static std::mt19937_64 g(quint64(QTime::currentTime().msecsSinceStartOfDay()));
    return g;
}
} // namespace

void Randomize()
{
    Randomize(quint64(QTime::currentTime().msecsSinceStartOfDay()));
}

void Randomize(quint64 seed)
{
    generator().seed(seed);
}

double Rnd()
{
    // generate_canonical may round up to 1.0, which lies outside the promised range.
    const double r = std::generate_canonical<double, 53>(generator());
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);
}

int RandomNumber(int low, int high, bool reseed)
{
    if (reseed)
        Randomize();
    // With low above high the same formula holds; it counts down from low towards high + 1.
    const double span = double(high) - double(low) + 1.0;
    const double v = std::floor(span * Rnd() + double(low));
    // For wide ranges the product can round up onto high + 1.
    return int(low <= high ? qMin(v, double(high)) : v);
}

RandomNumberSet RandomNumbers(int count, int low, int high, bool reseed, bool asArray)
{
    RandomNumberSet set;
    // More values than the range holds would be drawn for ever.
    if (count < 1 || double(count) > double(high) - double(low) + 1.0)
        return set;
    if (reseed)
        Randomize();
    QHash<int, bool> seen;
    while (set.values.size() < count) {
        const int v = RandomNumber(low, high, false);
        if (seen.contains(v))
            continue;
        seen.insert(v, true);
        set.values.append(v);
        if (!asArray)
            set.byKey.insert(QString::number(v), v);
    }
    return set;
}

} // namespace vk
