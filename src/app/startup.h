#pragma once
#include <QString>

namespace vk
{

// The program's entry: one instance only; shows the start window. Command-line arguments are not read.
int runProgram(int argc, char *argv[]);

// Application name, icon and fonts, and window titles exactly as the windows set them.
void setUpApplication();

// Name of the local socket that tells a running instance to come to the front.
QString instanceServerName();

// Asks a running instance to come to the front. True when one answered.
bool activateRunningInstance();

} // namespace vk
