#pragma once
// Checks that the components speech depends on are present, and runs a component's installer when
// its file is missing. The "Windows folder" is our system-components folder: VORKANO_SYSTEM_DIR, else
// system/ beside the program. The build fills it with links to the real components.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace vk
{

struct InstallationRow {
    const char *testedFile; // below the system folder, backslashes as separators
    const char *installer;  // command line: the installer's bare name and its switch
};

// The seven components in the order they are checked.
const std::array<InstallationRow, 7> &installationTable();

// True when at least one file matches `path` (wildcards * and ? allowed in the last part).
// Trailing blanks of the path are ignored; backslashes count as separators.
bool DateiVorhanden(const QString &path);

// The system-components folder, without a trailing separator.
QString WindowsVerzeichnis();

// Starts `commandLine` (a program name and its arguments, split at blanks; never a shell) and returns
// when the process has ended, keeping the event loop alive meanwhile. Returns false when the program
// could not be started (not found).
bool ShellAndWait(const QString &commandLine);

// Runs each row: when its file is missing, its installer, waited for before the next row is tested.
// A missing installer is skipped silently.
void Installation_pruefen();

// Test hook: replaces ShellAndWait for the installation check.
void setInstallerRunnerForTesting(std::function<bool(const QString &)> runner);

} // namespace vk
