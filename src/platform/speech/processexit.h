#pragma once
// The end of the process once the program has done its own cleanup.
//
// Qt Multimedia's PulseAudio backend (Qt 6.4) closes its connection to the sound server from an
// exit-time destructor without taking its own lock. A server event that arrives at that moment (a
// stream of this or any other program starting or ending changes the sink) is then handled on a
// half-closed connection and aborts the process. endProcess leaves without running the shared
// libraries' exit-time destructors; the sound server drops our streams when the socket closes.

namespace vk
{

// Flushes stdout and stderr and ends the process with `code`. Whatever must reach a disk (settings)
// has to be written before.
[[noreturn]] void endProcess(int code);

} // namespace vk
