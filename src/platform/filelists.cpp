#include "platform/filelists.h"

#include <QDir>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QStorageInfo>

#include "platform/icons.h"
#include "platform/nativenames.h"

namespace vk
{

namespace
{
bool isUserVolume(const QStorageInfo &v)
{
    if (!v.isValid() || !v.isReady())
        return false;
    const QByteArray fs = v.fileSystemType();
    static const QList<QByteArray> pseudo = {
        "proc",    "sysfs",    "tmpfs",     "devtmpfs", "devpts",   "cgroup",      "cgroup2",
        "overlay", "squashfs", "mqueue",    "debugfs",  "tracefs",  "securityfs",  "pstore",
        "bpf",     "autofs",   "hugetlbfs", "fusectl",  "configfs", "binfmt_misc", "nsfs"};
    return v.isRoot() || !pseudo.contains(fs);
}
} // namespace

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent)
{
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::Change);
}

void DriveListBox::refresh()
{
    const QSignalBlocker block(this);
    const QString current = Drive();
    clear();
    QStringList seen;
    QString home = QDir::homePath();
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!isUserVolume(v) || seen.contains(v.rootPath()))
            continue;
        seen << v.rootPath();
        QString label = v.rootPath();
        if (!v.displayName().isEmpty() && v.displayName() != v.rootPath())
            label += QStringLiteral(" [%1]").arg(v.displayName());
        addItem(label, v.rootPath());
    }
    if (count() == 0)
        addItem(QStringLiteral("/"), QStringLiteral("/"));
    if (!current.isEmpty())
        setDrive(current);
}

QString DriveListBox::Drive() const
{
    return currentData().toString();
}

void DriveListBox::setDrive(const QString &path)
{
    // The volume with the longest root that contains the path.
    int best = -1, bestLen = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        const bool inside = path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
        if (inside && root.size() > bestLen) {
            best = i;
            bestLen = root.size();
        }
    }
    if (best >= 0)
        setCurrentIndex(best);
}

namespace
{
// Every row as tall as its icon or its text, whichever is taller, so no row covers the next one.
void setRowMetrics(QListWidget *list)
{
    list->setIconSize(QSize(16, 16));
    list->setUniformItemSizes(true);
    list->setSpacing(0);
}

QSize rowSize(const QListWidget *list)
{
    return QSize(0, qMax(list->fontMetrics().height(), list->iconSize().height()) + 4);
}
} // namespace

DirListBox::DirListBox(QWidget *parent) : QListWidget(parent)
{
    setRowMetrics(this);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { setPath(item->data(Qt::UserRole).toString()); });
    setPath(QDir::homePath());
}

void DirListBox::setPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (!isFolder(clean) || clean == m_path)
        return;
    m_path = clean;
    fill();
    emit Change();
}

void DirListBox::fill()
{
    clear();
    const QIcon open = folderIcon(true);
    const QIcon closed = folderIcon(false);
    // The chain of parent folders, then the folders inside the current one, indented like a tree. The
    // path is walked as text and listed by its bytes, so folders whose names are not valid UTF-8 show
    // (with U+FFFD) and open too.
    QStringList chain;
    for (QString p = m_path;;) {
        chain.prepend(p);
        const qsizetype slash = p.lastIndexOf(u'/');
        if (p == QLatin1String("/") || slash < 0)
            break;
        p = slash == 0 ? QStringLiteral("/") : p.left(slash);
    }
    int depth = 0;
    for (const QString &p : chain) {
        const QString name = p == "/" ? QStringLiteral("/") : displayName(p.mid(p.lastIndexOf(u'/') + 1));
        auto *item = new QListWidgetItem(open, QString(depth * 2, ' ') + name, this);
        item->setData(Qt::UserRole, p);
        item->setSizeHint(rowSize(this));
        ++depth;
    }
    setCurrentRow(count() - 1);
    const QString parent = m_path.endsWith(u'/') ? m_path : m_path + u'/';
    for (const QString &s : listFolders(m_path)) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, ' ') + displayName(s), this);
        item->setData(Qt::UserRole, parent + s);
        item->setSizeHint(rowSize(this));
    }
}

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent)
{
    setRowMetrics(this);
    connect(this, &QListWidget::itemClicked, this, &FileListBox::FileClick);
    connect(this, &QListWidget::itemDoubleClicked, this, &FileListBox::FileDblClick);
}

void FileListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit KeyPress(13);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FileListBox::focusInEvent(QFocusEvent *event)
{
    // Qt's list makes its first entry the current one when it gets the focus with none, unless by the
    // mouse; here only Tab highlights it (through GotFocus), so that Enter after Shift+Tab does not
    // open a file nobody chose.
    const bool hadCurrent = currentItem() != nullptr;
    QListWidget::focusInEvent(event);
    if (!hadCurrent && event->reason() != Qt::TabFocusReason && currentItem())
        setCurrentItem(nullptr);
    emit GotFocus(event->reason());
}

QListWidgetItem *FileListBox::itemNamed(const QString &name) const
{
    for (int row = 0; row < count(); ++row)
        if (item(row)->data(Qt::UserRole).toString() == name)
            return item(row);
    return nullptr;
}

bool FileListBox::setFileName(const QString &path)
{
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir())
        return false;
    m_path = info.absolutePath();
    fill();
    if (QListWidgetItem *hit = itemNamed(info.fileName()))
        setCurrentItem(hit);
    return true;
}

void FileListBox::refresh()
{
    const QString selected = FileName();
    fill();
    if (QListWidgetItem *hit = selected.isEmpty() ? nullptr : itemNamed(selected))
        setCurrentItem(hit);
}

void FileListBox::setPath(const QString &path)
{
    m_path = path;
    fill();
}

void FileListBox::setPattern(const QString &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    fill();
}

QString FileListBox::FileName() const
{
    const QListWidgetItem *item = currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void FileListBox::fill()
{
    clear();
    if (m_path.isEmpty())
        return;
    // Listed by their bytes: a name that is not valid UTF-8 is shown with U+FFFD and opened as it is.
    for (const QString &name : listFiles(m_path, m_pattern.split(';', Qt::SkipEmptyParts))) {
        auto *item = new QListWidgetItem(displayName(name), this);
        item->setData(Qt::UserRole, name);
    }
}

} // namespace vk
