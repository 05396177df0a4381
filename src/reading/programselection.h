#pragma once
// The selection buffer `Markierter_Text` follows the selections the user makes in the field. The
// reading modes and the stops move the field's selection for their own purposes (the sentence being
// read, the paragraph counted down, the caret put back); while they do, a ProgramSelection is held and
// the buffer keeps what the user or a command put there until a speaking routine has taken it.

namespace vk
{

class ProgramSelection
{
public:
    ProgramSelection() { ++s_depth; }
    ~ProgramSelection() { --s_depth; }
    ProgramSelection(const ProgramSelection &) = delete;
    ProgramSelection &operator=(const ProgramSelection &) = delete;

    // True while a reading mode or a stop is moving the selection.
    static bool active() { return s_depth > 0; }

private:
    static inline int s_depth = 0; // the GUI thread only
};

} // namespace vk
