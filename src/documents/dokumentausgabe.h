#pragma once
// Saving the field's text as plain text or RTF through the save dialog, and printing the selection (or
// the whole text) through the print control's preview "Druckvorschau".

#include <QObject>
#include <QString>

namespace vk
{

class frmLesen;
class VpeControl;

class Dokumentausgabe : public QObject
{
    Q_OBJECT
public:
    explicit Dokumentausgabe(frmLesen *window);
    // Connects "&Drucken" and the toolbar key "Drucken".
    void install();

    // "&Speichern" (F4): asks for a name and saves.
    void Datei_speichern();
    // Saves the field under `name` as filter `filterIndex` (1 text, 2 RTF) gives it; a failure is shown.
    // False when nothing was written.
    bool saveAs(const QString &name, int filterIndex);
    // Prints the selection, or the whole text, through the preview.
    void Text_drucken();

    // The print control `Doc`.
    VpeControl *Doc = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmLesen *w;
};

// Writes `data` to `path` through a file beside it that replaces the old one only when complete. On
// failure returns false with a German reason (a full disk is named as such); the old file stays whole.
bool writeWholeFile(const QString &path, const QByteArray &data, QString *reason);

} // namespace vk
