#pragma once
// How a speech job ends.

namespace vk
{

// Open: with the text's last sound. SentencePause: after the pause the engine makes after a sentence
// inside one text, at the job's speed and voice, whatever the text ends with. Reading modes that speak
// a paragraph or a sentence per job use it, so one job does not run into the next.
enum class JobEnd { Open, SentencePause };

} // namespace vk
