#pragma once
// Errors of the character server. Callers that skip failing statements catch AgentError.

#include <QByteArray>
#include <QString>
#include <exception>

namespace vk
{

class AgentError : public std::exception
{
public:
    enum Number {
        CharacterFileNotFound = 2001,
        CharacterFileInvalid = 2002,
        CharacterAlreadyLoaded = 2003,
        CharacterNotLoaded = 2004,
        AnimationNotFound = 2005,
    };

    AgentError(int number, const QString &description)
        : number(number), description(description), m_what(description.toUtf8())
    {
    }
    const char *what() const noexcept override { return m_what.constData(); }

    int number;
    QString description;

private:
    QByteArray m_what;
};

} // namespace vk
