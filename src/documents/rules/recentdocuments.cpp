/*
 * Keeps the recent paths in numbered places: load fills them from the store, and add puts a new
 * path right after Platz_Nr.
 */
#include "documents/rules/recentdocuments.h"

namespace vk
{

void RecentDocuments::load(const std::function<QString(int key)> &storedValue)
{
    for (int k = 1; k <= kPlaces; ++k)
        m_places[k] = storedValue(k);
    bool gap = false;
    // Going downwards, the last empty place met is the lowest one: with places 3 and 7 empty,
    // Platz_Nr ends at 2.
    for (int k = kPlaces; k >= 1; --k) {
        if (*m_places[k] == kLeer) {
            m_places[k].reset();
            Platz_Nr = k - 1;
            gap = true;
        }
    }
    if (!gap)
        Platz_Nr = kPlaces;
}

bool RecentDocuments::add(const QString &path)
{
    if (Platz_Nr < 1)
        Platz_Nr = 0;
    const int n = Platz_Nr;
    for (int k = 1; k <= n; ++k)
        if (!m_places[k] || *m_places[k] == path)
            return false;
    if (n == kPlaces) {
        // Ascending order copies each path down before its place is overwritten.
        for (int k = 2; k <= kPlaces; ++k)
            m_places[k - 1] = m_places[k];
        m_places[kPlaces] = path;
    } else {
        Platz_Nr = n + 1;
        m_places[n + 1] = path;
    }
    return true;
}

void RecentDocuments::clear()
{
    for (auto &p : m_places)
        p.reset();
    Platz_Nr = 0;
}

bool RecentDocuments::isEmpty() const
{
    for (int k = 1; k <= kPlaces; ++k)
        if (m_places[k])
            return false;
    return true;
}

} // namespace vk
