#pragma once
// Short sound effects of the animations, synthesised here: chirp, ding, pop, page, scribble.
// They play through a small audio sink of their own; nothing plays where there is no output
// device or VORKANO_AUDIO=silent.

#include <QByteArray>
#include <QString>

namespace vk
{

namespace AgentSound
{

constexpr int SampleRate = 22050;

// 16-bit signed mono samples at SampleRate; empty for a name we have no sound for.
QByteArray synthesize(const QString &name);
// Plays the effect at the program's output volume, cutting off one that still plays.
void play(const QString &name);
void stop();
// True while an effect is being played on the audio device.
bool isPlaying();
// True while the effects' output stream is open: from a sound's start until a second after it ended.
bool isStreamOpen();

} // namespace AgentSound

} // namespace vk
