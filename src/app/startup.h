#pragma once
#include <QString>

namespace vk
{

// The program's entry: one instance only; shows the start window. Command-line arguments are not read.
int runProgram(int argc, char *argv[]);

// Application name, icon and fonts, and window titles exactly as the windows set them.
void setUpApplication();

// Full path of the local socket that tells a running instance to come to the front: in the user's
// private runtime folder, named "vorkano-instance" or by VORKANO_INSTANCE_NAME (an absolute name is taken
// as it is). "" when there is no private folder.
QString instanceServerName();

// Asks a running instance to come to the front. True when one of this user answered.
bool activateRunningInstance();

class InstanceServer;

enum class InstanceClaim {
    Listening,       // this program now owns the socket
    RunAlone,        // the socket cannot be ours (another user's at that path): run without it
    AnotherAnswered, // a running program came to the front: this start ends
    AnotherBusy,     // a running program holds the socket but did not answer within the patience
};
// Makes `server` listen at `name` unless a running program of this user holds it. A socket that still
// takes connections is never replaced; it is asked again until it answers or `patienceMs` have passed.
InstanceClaim claimInstanceSocket(InstanceServer &server, const QString &name, int patienceMs = 10000);

} // namespace vk
