#pragma once
// The character server control (the program's `Agent1` and `Agent2`): loads characters from the
// program's characters folder, reports the audio status and passes on the characters' events.

#include "agentcharacter.h"
#include "agenterror.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace vk
{

class AgentControl;

class AgentCharacters
{
public:
    // Reads the character file (relative names are looked up in the characters folder) and keeps
    // the character under id. Throws AgentError when the file is missing or malformed.
    AgentCharacter *Load(const QString &id, const QString &file);
    // Throws AgentError when no character of that id is loaded (ids ignore case).
    AgentCharacter *Item(const QString &id) const;
    void Unload(const QString &id);

private:
    friend class AgentControl;
    explicit AgentCharacters(AgentControl *control) : m_control(control) {}
    AgentControl *m_control;
    QMap<QString, AgentCharacter *> m_items;
};

class AgentControl : public QObject
{
    Q_OBJECT
public:
    explicit AgentControl(QObject *parent = nullptr);
    ~AgentControl() override;

    AgentCharacters &Characters() { return m_characters; }
    // 0 exactly when no character speaks, whichever control it belongs to.
    int AudioOutputStatus() const;

    // The folder of the character files: the one set here, else $VORKANO_CHARACTERS_DIR, else
    // "characters" beside the program.
    static void setCharactersDir(const QString &dir);
    static QString charactersDir();

signals:
    void Click(const QString &characterId, int button, int shift, int x, int y);
    void DblClick(const QString &characterId, int button, int shift, int x, int y);
    void Shown(const QString &characterId, int cause);
    // AudioOutputStatus() changed. Sent for every change, also for a request that starts and ends
    // within a few milliseconds, so whoever waits for the end of speech cannot miss it.
    void AudioOutputStatusChanged(int status);

private:
    AgentCharacters m_characters;
};

} // namespace vk
