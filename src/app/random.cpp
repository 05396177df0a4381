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
    return std::generate_canonical<double, 53>(generator());
}

int RandomNumber(int low, int high, bool reseed)
{
    if (reseed)
        Randomize();
    const double span = double(high) - double(low) + 1.0;
    // generate_canonical may round up to 1.0; keep the result inside the range.
    const double v = std::floor(span * Rnd() + double(low));
    return int(qMin(v, double(high)));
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
