/*
 * Runs the program, flushes the settings, then ends the process with its code.
 */
#include "app/startup.h"
#include "platform/settingsstore.h"
#include "platform/speech/processexit.h"

int main(int argc, char *argv[])
{
    const int code = vk::runProgram(argc, argv);
    vk::FlushSettings();
    vk::endProcess(code);
}
