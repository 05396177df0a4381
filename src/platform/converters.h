#pragma once
// The outside converters of documents: pdftotext for PDF and antiword for Word files. Each is started
// directly with an argument list (never through a shell) and waited for while the window's events keep
// flowing, so menus, toolbar and clock stay live.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vk
{

struct ProcessRun {
    bool started = false;
    bool finished = false; // ended by itself (not killed after the time limit)
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray errors; // standard error
};

// Starts `program` with `arguments`, input from the null device and the locale C.UTF-8, and returns when
// it has ended; events are processed meanwhile. A program still running after `limitMs` is killed.
ProcessRun Ausfuehren_und_warten(const QString &program, const QStringList &arguments,
                                 int limitMs = 5 * 60 * 1000);

// The PDF converter: "pdftotext" in the program's folder when it is there, else the system's; "" when
// there is none.
QString pdftotextProgram();
// The Word converter on the system ("antiword"), or "".
QString antiwordProgram();

// Runs pdftotext on `pdf`, writing UTF-8 text into `output` (pages separated by form feeds).
ProcessRun convertPdf(const QString &converter, const QString &pdf, const QString &output);
// Runs antiword on `doc`; the text arrives as UTF-8 on standard output, one line per paragraph.
ProcessRun convertWord(const QString &converter, const QString &doc);

// Test hook: replaces the lookup of a converter by name ("pdftotext", "antiword"); nullptr restores it.
void setConverterLookupForTesting(std::function<QString(const QString &name)> lookup);

} // namespace vk
