#pragma once
// Drive, folder and file lists. "Drives" are the mounted volumes.

#include <QComboBox>
#include <QListWidget>

namespace vk
{

class DriveListBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveListBox(QWidget *parent = nullptr);
    QString Drive() const;              // root path of the chosen volume
    void setDrive(const QString &path); // chooses the volume that holds `path`
    void refresh();
signals:
    void Change();
};

class DirListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit DirListBox(QWidget *parent = nullptr);
    QString Path() const { return m_path; }
    void setPath(const QString &path);
    void refresh() { fill(); }
signals:
    void Change();

private:
    void fill();
    QString m_path;
};

class FileListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);
    QString Path() const { return m_path; }
    void setPath(const QString &path);
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString &pattern); // e.g. "*.txt;*.rtf"
    QString FileName() const;                // the selected file's name (see nativenames.h), or ""
    // Points the list at a file: its folder becomes the list's path and the file is selected. A file
    // whose folder is not there leaves the list as it was and gives false.
    bool setFileName(const QString &path);
    void refresh();
signals:
    void FileClick();
    void FileDblClick();
    void KeyPress(int keyAscii); // 13 for Enter
    void GotFocus(Qt::FocusReason reason);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void fill();
    QListWidgetItem *itemNamed(const QString &name) const;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};

} // namespace vk
