/*
 * Turns the JSON text of a character file into a CharacterDefinition and works out the pose of an
 * animation at a given time. load() checks that the file can be read and its size, then hands the
 * bytes to parse(), which either returns a complete definition or throws an AgentError. Playback
 * finds an animation by name and asks it for poseAt(), which blends the two keyframes around that
 * time. It relies on the frame times never decreasing, which parse() enforces.
 */
#include "characterdefinition.h"

#include "agenterror.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace vk
{

namespace
{

// Indexed by PoseField, so the order must match the enum: parse() turns a key into a field number
// through this table and poseFieldName() goes the other way.
const char *const kFieldNames[] = {"bob",   "squash", "lean",  "tilt",  "armL",  "armR", "bendL",
                                   "bendR", "eyes",   "lookX", "lookY", "mouth", "brows"};
// Catches a missing or surplus name at compile time, but not two names in the wrong order.
static_assert(std::size(kFieldNames) == size_t(PoseField::Count));

const char kFormat[] = "Vorkano character 1";

// Always throws, so the checks in load() and parse() need no return after calling it.
[[noreturn]] void invalid(const QString &fileName, const QString &why)
{
    throw AgentError(AgentError::CharacterFileInvalid,
                     QStringLiteral("Die Figurendatei %1 ist fehlerhaft: %2").arg(fileName, why));
}

// Eases in and out between 0 and 1: 0.25 gives 0.15625, 0.5 stays 0.5, and the speed is zero at
// both ends.
double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

} // namespace

QString CharacterDefinition::poseFieldName(PoseField f)
{
    return QString::fromLatin1(kFieldNames[int(f)]);
}

CharacterPose CharacterAnimation::poseAt(int ms) const
{
    CharacterPose pose;
    if (frames.isEmpty())
        return pose;
    const int total = duration();
    // The total > 0 test also prevents a modulo by zero.
    if (loop && total > 0)
        ms %= total;
    // This return and the next hold the end poses outside the frame range. They also guarantee
    // that the search below starts after the first frame and stops at the last one at the latest.
    if (ms <= frames.first().ms)
        return frames.first().pose;
    if (ms >= frames.last().ms)
        return frames.last().pose;
    int i = 1;
    while (frames.at(i).ms < ms)
        ++i;
    const CharacterKeyframe &a = frames.at(i - 1);
    const CharacterKeyframe &b = frames.at(i);
    // With frames at 0 and 200 and ms = 50, the linear share 0.25 becomes 0.15625, so a field
    // going from 0 to 10 stands at 1.5625.
    const double t = b.ms == a.ms ? 1.0 : smooth(double(ms - a.ms) / double(b.ms - a.ms));
    for (size_t k = 0; k < pose.v.size(); ++k)
        pose.v[k] = a.pose.v[k] + (b.pose.v[k] - a.pose.v[k]) * t;
    // A prop appears and leaves with a short fade so it does not pop.
    if (!a.pose.prop.isEmpty() && a.pose.prop == b.pose.prop) {
        pose.prop = a.pose.prop;
        pose.propAmount = 1;
    } else if (!a.pose.prop.isEmpty()) {
        pose.prop = a.pose.prop;
        pose.propAmount = 1 - t;
    } else if (!b.pose.prop.isEmpty()) {
        pose.prop = b.pose.prop;
        pose.propAmount = t;
    }
    return pose;
}

// The pointer refers into this definition's own animations, so it must not outlive the definition
// or a change to them. An unknown name gives nullptr.
const CharacterAnimation *CharacterDefinition::animation(const QString &name) const
{
    const auto it = animations.constFind(name.toLower());
    return it == animations.constEnd() ? nullptr : &it.value();
}

CharacterDefinition CharacterDefinition::load(const QString &path)
{
    QFile file(path);
    const QString shown = QFileInfo(path).fileName();
    if (!file.exists())
        throw AgentError(AgentError::CharacterFileNotFound,
                         QStringLiteral("Die Figurendatei %1 wurde nicht gefunden.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AgentError(AgentError::CharacterFileNotFound,
                         QStringLiteral("Die Figurendatei %1 lässt sich nicht öffnen.").arg(path));
    // Character files are a few kilobytes; anything huge is not one of ours.
    if (file.size() > 4 * 1024 * 1024)
        invalid(shown, QStringLiteral("zu groß"));
    // Only the bare file name goes along, for use in error messages.
    return parse(file.readAll(), shown);
}

CharacterDefinition CharacterDefinition::parse(const QByteArray &data, const QString &fileName)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    if (err.error != QJsonParseError::NoError)
        invalid(fileName, QStringLiteral("%1 (Zeichen %2)").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject())
        invalid(fileName, QStringLiteral("kein Objekt"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        invalid(fileName, QStringLiteral("unbekanntes Format"));

    CharacterDefinition def;
    def.name = root.value(QStringLiteral("name")).toString();
    if (def.name.isEmpty())
        invalid(fileName, QStringLiteral("Name fehlt"));
    def.art = root.value(QStringLiteral("art")).toString();
    if (def.art != QLatin1String("parrot") && def.art != QLatin1String("woman"))
        invalid(fileName, QStringLiteral("unbekannte Figur \"%1\"").arg(def.art));
    // A missing or non-numeric size becomes 0 and fails the range check below.
    def.width = root.value(QStringLiteral("width")).toInt(0);
    def.height = root.value(QStringLiteral("height")).toInt(0);
    if (def.width < 1 || def.width > 2048 || def.height < 1 || def.height > 2048)
        invalid(fileName, QStringLiteral("ungültige Größe"));
    const QJsonValue female = root.value(QStringLiteral("female"));
    if (!female.isBool())
        invalid(fileName, QStringLiteral("\"female\" fehlt"));
    def.female = female.toBool();

    const QJsonObject anims = root.value(QStringLiteral("animations")).toObject();
    if (anims.isEmpty())
        invalid(fileName, QStringLiteral("keine Animationen"));
    for (auto it = anims.begin(); it != anims.end(); ++it) {
        const QJsonObject a = it.value().toObject();
        CharacterAnimation anim;
        anim.name = it.key();
        anim.sound = a.value(QStringLiteral("sound")).toString();
        anim.loop = a.value(QStringLiteral("loop")).toBool(false);
        const QJsonArray frames = a.value(QStringLiteral("frames")).toArray();
        if (frames.isEmpty())
            invalid(fileName, QStringLiteral("Animation %1 ohne Bilder").arg(it.key()));
        // Starting at -1 lets the first frame sit at 0. Equal times are accepted and make a hard
        // cut: with frames at 0, 200, 200 and 400, the blend after 200 starts from the second of
        // the pair.
        int lastMs = -1;
        QString heldProp;
        for (const QJsonValue &fv : frames) {
            const QJsonObject f = fv.toObject();
            CharacterKeyframe kf;
            kf.ms = f.value(QStringLiteral("ms")).toInt(-1);
            if (kf.ms < 0 || kf.ms < lastMs || kf.ms > 60000)
                invalid(fileName, QStringLiteral("Animation %1: Zeiten ungültig").arg(it.key()));
            lastMs = kf.ms;
            for (auto fit = f.begin(); fit != f.end(); ++fit) {
                const QString key = fit.key();
                if (key == QLatin1String("ms"))
                    continue;
                if (key == QLatin1String("prop")) {
                    heldProp = fit.value().toString();
                    kf.hasProp = true;
                    continue;
                }
                // An unknown key stays at -1 and rejects the whole file, so a misspelt field name
                // is reported instead of ignored.
                int field = -1;
                for (int k = 0; k < int(PoseField::Count); ++k)
                    if (key == QLatin1String(kFieldNames[k]))
                        field = k;
                if (field < 0 || !fit.value().isDouble() || !std::isfinite(fit.value().toDouble()))
                    invalid(fileName, QStringLiteral("Animation %1: \"%2\"").arg(it.key(), key));
                // Fields a frame leaves out keep the keyframe's initial value; unlike the prop,
                // they are not carried over from the frame before.
                kf.pose.v[size_t(field)] = fit.value().toDouble();
            }
            // A prop stays in the hand until a later frame puts it away with "prop": "".
            kf.pose.prop = heldProp;
            kf.pose.propAmount = heldProp.isEmpty() ? 0 : 1;
            anim.frames.append(kf);
        }
        // Stored in lower case because animation() lowers the name it looks up; anim.name keeps
        // the spelling from the file.
        def.animations.insert(it.key().toLower(), anim);
    }
    return def;
}

} // namespace vk
