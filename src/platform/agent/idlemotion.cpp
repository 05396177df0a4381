#include "idlemotion.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vk::IdleMotion
{

namespace
{
constexpr double kBobPeriodMs = 2800;
constexpr double kBobUnits = 1.2;
constexpr double kOmega = 2 * M_PI / kBobPeriodMs;
} // namespace

double bob(qint64 t)
{
    return std::sin(double(t) * kOmega) * kBobUnits;
}

int bobPixels(qint64 t, double pixelsPerUnit)
{
    return qRound(bob(t) * pixelsPerUnit);
}

qint64 nextBobStep(qint64 t, double pixelsPerUnit)
{
    const double amplitude = kBobUnits * std::abs(pixelsPerUnit);
    if (amplitude < 0.5)
        return -1;
    // The pixel changes where amplitude * sin(phase) crosses a half pixel: collect those phases within
    // one period and take the first one after t's.
    std::vector<double> crossings;
    for (int n = -int(amplitude) - 1; n <= int(amplitude); ++n) {
        const double c = (n + 0.5) / amplitude;
        if (c <= -1 || c >= 1)
            continue;
        const double a = std::asin(c);
        crossings.push_back(a < 0 ? a + 2 * M_PI : a);
        crossings.push_back(M_PI - a);
    }
    const double phase = std::fmod(double(t) * kOmega, 2 * M_PI);
    double next = 4 * M_PI;
    for (double c : crossings) {
        const double ahead = c > phase ? c : c + 2 * M_PI;
        next = std::min(next, ahead);
    }
    // Rounding may put the computed step a hair before the true one: step on until the pixel changes.
    const int now = bobPixels(t, pixelsPerUnit);
    qint64 at = t + std::max<qint64>(1, qint64(std::ceil((next - phase) / kOmega)));
    for (int guard = 0; guard < 50 && bobPixels(at, pixelsPerUnit) == now; ++guard)
        ++at;
    return at;
}

qint64 nextBlinkEdge(qint64 t, qint64 blinkAt)
{
    if (t < blinkAt)
        return blinkAt;
    if (t < blinkAt + kBlinkMs)
        return blinkAt + kBlinkMs;
    return -1;
}

} // namespace vk::IdleMotion
