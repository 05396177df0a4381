#pragma once
// A character file (".acs"): a small JSON document of ours naming the character, the figure that
// draws it, its default size, whether it speaks as a woman, and its animations as keyframed poses:
//   { "format": "Vorkano character 1", "name": "Peedy", "art": "parrot" | "woman",
//     "width": 160, "height": 128, "female": false,
//     "animations": { "Pleased": { "sound": "chirp", "loop": false,
//                                  "frames": [ { "ms": 0 }, { "ms": 250, "armL": 0.5, "prop": "book" } ] } }
//                                  }
// A frame gives the pose at that time as offsets from rest (fields of PoseField, named as in
// poseFieldName); fields it leaves out are at rest. "Moving" is played, looped, while the character glides.

#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace vk
{

// Offsets from the figure's resting pose; every field is 0 at rest.
enum class PoseField {
    Bob,    // whole figure up (negative) or down, in art pixels
    Squash, // vertical stretch (positive) or squash (negative), as a fraction
    Lean,   // body rotation about the feet, degrees
    Tilt,   // head rotation, degrees
    ArmL,   // left wing/arm raised: 0 rest, 0.5 level, 1 straight up
    ArmR,
    BendL, // elbow or wing tip folded in front of the body, 0 to 1
    BendR,
    Eyes,  // eyes closed, 0 to 1
    LookX, // pupils, -1 to 1
    LookY,
    Mouth, // beak or mouth open, 0 to 1
    Brows, // brows raised (positive) or frowning (negative), -1 to 1
    Count
};

struct CharacterPose {
    std::array<double, int(PoseField::Count)> v{};
    QString prop; // an object held or shown: book, pencil, paper, bell, exclaim, question, bulb, sparkle
    double propAmount = 0;

    double operator[](PoseField f) const { return v[size_t(f)]; }
    double &operator[](PoseField f) { return v[size_t(f)]; }
};

struct CharacterKeyframe {
    int ms = 0;
    CharacterPose pose;
    bool hasProp = false;
};

struct CharacterAnimation {
    QString name;
    QString sound; // a short effect of ours, see AgentSound
    QList<CharacterKeyframe> frames;
    bool loop = false;

    int duration() const { return frames.isEmpty() ? 0 : frames.last().ms; }
    // The pose at ms after the start (wrapped for looping animations).
    CharacterPose poseAt(int ms) const;
};

struct CharacterDefinition {
    QString name;
    QString art; // "parrot" or "woman"
    int width = 0;
    int height = 0;
    bool female = false;
    QHash<QString, CharacterAnimation> animations; // keyed by lower-case name

    const CharacterAnimation *animation(const QString &name) const;

    static QString poseFieldName(PoseField f);
    // Both throw AgentError (file not found, file invalid).
    static CharacterDefinition load(const QString &path);
    static CharacterDefinition parse(const QByteArray &data, const QString &fileName);
};

} // namespace vk
