#pragma once
// The list of recent documents: twelve places, place 1 the oldest. A place either holds a path or does
// not exist; `Platz_Nr` counts the places below the first empty one, and new paths go after it.

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace vk
{

class RecentDocuments
{
public:
    static constexpr int kPlaces = 12;
    // The value that marks an empty place in the store.
    static inline const QString kLeer = QStringLiteral("leer");

    // Fills the places from the store's values of keys 1..12 ("leer" when missing).
    void load(const std::function<QString(int key)> &storedValue);
    // The add rule: a path already listed below `Platz_Nr` changes nothing; a full list drops place 1.
    // True when the list changed (and must be written to the store).
    bool add(const QString &path);
    void clear();

    bool exists(int place) const { return place >= 1 && place <= kPlaces && m_places[place].has_value(); }
    QString path(int place) const { return exists(place) ? *m_places[place] : QString(); }
    bool isEmpty() const;
    int Platz_Nr = 0;

private:
    std::array<std::optional<QString>, kPlaces + 1> m_places; // index 0 unused
};

} // namespace vk
