#pragma once
// The print control: a document of A4 pages built from text put at a point, wrapped at the right margin
// and continued on new pages, shown in a preview window of its own from which the user prints.
// Coordinates are in 0.1 mm from the top left corner of the page.

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace vk
{

class VpeControl : public QObject
{
    Q_OBJECT
public:
    explicit VpeControl(QWidget *owner);
    ~VpeControl() override;

    int PageWidth = 2100;  // the page a document starts with: A4 portrait, 0.1 mm
    int PageHeight = 2970;
    QString Caption = QStringLiteral("Druckvorschau");
    // Margins where wrapped text turns to the next line and continues on the next page, 0.1 mm.
    int RightMargin = 200;
    int BottomMargin = 200;

    // Starts a new, empty document.
    void OpenDoc();
    // Font of the text that follows.
    void SelectFont(const QString &name, qint16 size);
    // Puts `text` (CR LF line breaks) on the current page with its top left corner at (x, y).
    void VpePrint(int x, int y, const QString &text);
    // Opens the preview window "Druckvorschau" with print, close, page navigation and zoom.
    void Preview();

    // Lays the document out on `printer`'s page, whatever its paper and orientation; returns the
    // number of pages.
    int render(QPrinter *printer) const;
    // Writes the document as a PDF file (what the preview shows).
    bool printToPdf(const QString &path) const;
    // The open preview window, or nullptr.
    QPrintPreviewDialog *previewWindow() const { return m_preview; }

private:
    struct Item {
        QFont font;
        int x = 0, y = 0;
        QString text;
    };
    void setUpPrinter(QPrinter *printer) const;

    QWidget *m_owner;
    QFont m_font;
    QList<Item> m_items;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_preview;
};

} // namespace vk
