#pragma once
// Reading a document's text from a file, away from the window: plain text, RTF (its text only) and
// HTML (scripts and styles dropped, then the HTML converter). Safe to run on a worker thread.

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <functional>

#include "documents/rules/documentrules.h"

namespace vk
{

struct DocumentText {
    bool ok = false;
    bool opened = false; // false: the file could not be opened or is not a readable regular file
    QString text;        // the field's text as the field holds it: paragraphs end in LF
    QByteArray bytes;    // a plain text: the file's bytes, decoded while the field is filled (text stays empty)
    QString error;       // German description of the failure
};

// The text of `path` read as `type` (Text, Rtf or Html); other types give an error.
DocumentText readDocumentText(const QString &path, DocType type);

// Runs `work` on a worker thread and returns when it is done; the window's events of the kinds `flags`
// allow keep flowing meanwhile.
void runWhileEventsFlow(const std::function<void()> &work,
                        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

} // namespace vk
