/*
 * Keeps the loaded characters in a map keyed by lower-cased id and relays their signals through
 * the control that owns them. Load resolves the file against the characters folder, builds the
 * character and wires its signals; Item and Unload find it again by the same key. The folder
 * override is shared by the whole process, so it has to be set before the first Load that depends
 * on it.
 */
#include "agentcontrol.h"

#include "platform/speech/speechengine.h"

#include <QCoreApplication>
#include <QDir>

namespace vk
{

namespace
{
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

AgentControl::AgentControl(QObject *parent) : QObject(parent), m_characters(this)
{
    connect(&SpeechEngine::instance(), &SpeechEngine::statusChanged, this,
            &AgentControl::AudioOutputStatusChanged);
}

AgentControl::~AgentControl()
{
    // Characters are children of this object; stop them first so no speech outlives the control.
    for (AgentCharacter *c : std::as_const(m_characters.m_items))
        c->StopAll();
}

int AgentControl::AudioOutputStatus() const
{
    return SpeechEngine::instance().status();
}

void AgentControl::setCharactersDir(const QString &dir)
{
    overrideDir() = dir;
}

QString AgentControl::charactersDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    const QString env = qEnvironmentVariable("VORKANO_CHARACTERS_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/characters");
}

AgentCharacter *AgentCharacters::Load(const QString &id, const QString &file)
{
    const QString key = id.toLower();
    if (m_items.contains(key))
        throw AgentError(AgentError::CharacterAlreadyLoaded,
                         QStringLiteral("Die Figur \"%1\" ist bereits geladen.").arg(id));
    // An absolute file name passes through filePath unchanged; only a relative one is joined to
    // the folder.
    const QString path = QDir(AgentControl::charactersDir()).filePath(file);
    // Reading the definition before anything is created means a throw here leaves the map as it
    // was.
    const CharacterDefinition def = CharacterDefinition::load(path);
    auto *c = new AgentCharacter(id, def, m_control);
    AgentControl *control = m_control;
    // The lambdas copy id, so signals carry the spelling given to Load, not the lower-cased key.
    QObject::connect(c, &AgentCharacter::Click, control,
                     [control, id](int b, int s, int x, int y) { emit control->Click(id, b, s, x, y); });
    QObject::connect(c, &AgentCharacter::DblClick, control,
                     [control, id](int b, int s, int x, int y) { emit control->DblClick(id, b, s, x, y); });
    QObject::connect(c, &AgentCharacter::Shown, control,
                     [control, id](int cause) { emit control->Shown(id, cause); });
    m_items.insert(key, c);
    return c;
}

AgentCharacter *AgentCharacters::Item(const QString &id) const
{
    AgentCharacter *c = m_items.value(id.toLower());
    if (!c)
        throw AgentError(AgentError::CharacterNotLoaded,
                         QStringLiteral("Die Figur \"%1\" ist nicht geladen.").arg(id));
    return c;
}

void AgentCharacters::Unload(const QString &id)
{
    // take() removes the entry before the delete, so the map never holds a dangling pointer; an
    // unknown id is ignored.
    if (AgentCharacter *c = m_items.take(id.toLower())) {
        c->StopAll();
        delete c;
    }
}

} // namespace vk
