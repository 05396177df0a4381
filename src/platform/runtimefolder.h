#pragma once
// A folder for the user's sockets that no other user can enter or put anything into.

#include <QString>

namespace vk
{

// XDG_RUNTIME_DIR when it is the user's own folder closed to everyone else; otherwise
// "vorkano-runtime-<uid>" in the temporary folder, created with mode 0700 (and closed again if it was
// opened up). "" when neither is such a folder, for example when another user made the fallback first.
QString privateRuntimeFolder();

// True when `path` is a folder (not a link to one) owned by this user that others cannot enter.
bool isPrivateFolder(const QString &path);

} // namespace vk
