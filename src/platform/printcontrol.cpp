#include "platform/printcontrol.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolBar>

namespace vk
{

VpeControl::VpeControl(QWidget *owner) : QObject(owner), m_owner(owner)
{
    m_font = QFont(QStringLiteral("Arial"), 10);
}

VpeControl::~VpeControl()
{
    if (m_preview)
        delete m_preview.data();
}

void VpeControl::OpenDoc()
{
    m_items.clear();
    m_font = QFont(QStringLiteral("Arial"), 10);
}

void VpeControl::SelectFont(const QString &name, qint16 size)
{
    m_font = QFont(name);
    if (size > 0)
        m_font.setPointSize(size);
}

void VpeControl::VpePrint(int x, int y, const QString &text)
{
    m_items.append({m_font, x, y, text});
}

void VpeControl::setUpPrinter(QPrinter *printer) const
{
    printer->setFullPage(true); // coordinates from the page's edge
    printer->setPageSize(QPageSize(QSizeF(PageWidth / 10.0, PageHeight / 10.0), QPageSize::Millimeter));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer->setDocName(Caption);
}

int VpeControl::render(QPrinter *printer) const
{
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    const double unit = printer->resolution() / 254.0; // device pixels per 0.1 mm
    // The page as the printer has it now: the preview and the print dialog change paper and
    // orientation after the document was opened.
    const QSizeF page = printer->pageLayout().fullRect(QPageLayout::Millimeter).size() * 10;
    const double bottom = (page.height() - BottomMargin) * unit;
    int pages = 1;
    for (const Item &item : m_items) {
        const double left = item.x * unit;
        const double top = item.y * unit;
        const double width = qMax(1.0, (page.width() - RightMargin - item.x) * unit);
        painter.setFont(item.font);
        double y = top;
        // One layout per line of the text; a vertical tab is a line break inside it.
        QString text = item.text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        text.replace(QChar(0x0B), QChar::LineSeparator);
        const QStringList paragraphs = text.split(u'\n');
        for (const QString &paragraph : paragraphs) {
            QTextLayout layout(paragraph, item.font, printer);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            QList<QTextLine> lines;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                lines.append(line);
            }
            layout.endLayout();
            for (QTextLine &line : lines) {
                if (y + line.height() > bottom && y > top) {
                    printer->newPage();
                    ++pages;
                    y = top;
                }
                line.draw(&painter, QPointF(left - line.position().x(), y - line.position().y()));
                y += line.height();
            }
        }
    }
    painter.end();
    return pages;
}

bool VpeControl::printToPdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPrinter(&printer);
    return render(&printer) > 0;
}

void VpeControl::Preview()
{
    // A second request replaces the window that is still open.
    if (m_preview)
        delete m_preview.data();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setUpPrinter(m_printer.get());
    auto *dialog = new QPrintPreviewDialog(m_printer.get(), m_owner, Qt::Window);
    dialog->setObjectName(QStringLiteral("Druckvorschau"));
    dialog->setWindowTitle(Caption);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { render(p); });
    // The preview's toolbar brings print, page navigation and zoom; a close button goes at its end.
    if (auto *bar = dialog->findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *close = bar->addAction(QIcon::fromTheme(QStringLiteral("window-close")),
                                        QStringLiteral("Schließen"));
        close->setObjectName(QStringLiteral("tbClose"));
        close->setToolTip(QStringLiteral("Schließen"));
        connect(close, &QAction::triggered, dialog, &QWidget::close);
    }
    m_preview = dialog;
    dialog->resize(800, 900);
    dialog->show();
    // At 100 %, the page at its real size, rather than fitted to the window: chosen in the preview's
    // own zoom list, so its fit buttons let go and a later resize of the window does not fit again.
    if (auto *zoom = dialog->findChild<QComboBox *>()) {
        for (int i = 0; i < zoom->count(); ++i)
            if (zoom->itemText(i).remove(QRegularExpression(QStringLiteral("[^0-9]"))) == QLatin1String("100"))
                zoom->setCurrentIndex(i);
    }
    if (auto *view = dialog->findChild<QPrintPreviewWidget *>()) {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(1.0);
        // The zoom keeps the middle in view; the reader starts at the top of the first page.
        if (auto *pages = view->findChild<QGraphicsView *>()) {
            pages->verticalScrollBar()->setValue(pages->verticalScrollBar()->minimum());
            pages->horizontalScrollBar()->setValue(pages->horizontalScrollBar()->minimum());
        }
    }
}

} // namespace vk
