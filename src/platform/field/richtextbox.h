#pragma once
// The rich-text field. Positions and texts are seen as the reading code expects them: every line break
// counts as the two characters CR LF, although the document stores one paragraph separator. The
// conversion happens here, once, so nothing else deals with it.

#include <QColor>
#include <QPixmap>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace vk
{

class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    // Whole text with CR LF line breaks. Setting it replaces the document's text (plain).
    QString Text() const;
    void setText(const QString &text);
    // Length of Text(), without building it.
    qsizetype TextLength() const;
    // Text().mid(from, to - from), without building Text(): a few characters of a large document.
    QString TextPart(qsizetype from, qsizetype to) const;

    // A plain text made ready for the field away from the window: the document, in the field's font
    // and character format, and its Text(). Built by prepareText in any thread, shown by
    // showPreparedText as setPlainText would show it (no undo history, caret at the start).
    struct TextSetup {
        QFont font;
        QTextCharFormat format;
        qreal margin = 4;
    };
    struct PreparedText {
        std::unique_ptr<QTextDocument> document;
        QString text;
    };
    TextSetup textSetup() const;
    static PreparedText prepareText(const QString &text, const TextSetup &setup, QThread *owner);
    // The same from the bytes of a plain-text file, decoded as decodeTextFile decodes them.
    static PreparedText prepareTextFile(QByteArray bytes, const TextSetup &setup, QThread *owner);
    void showPreparedText(PreparedText prepared);

    // Selection and caret, in CR LF positions.
    int SelStart() const;
    void setSelStart(int pos); // moves the caret there and drops any selection
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString &text); // replaces the selection (plain text)

    // 0-based number of the displayed line that holds the character at CR LF position `pos`.
    int GetLineFromChar(int pos) const;

    // Font and colour of the selection (or of the typing position).
    QString SelFontName() const;
    void setSelFontName(const QString &name);
    double SelFontSize() const;
    void setSelFontSize(double points);
    bool SelBold() const;
    void setSelBold(bool on);
    bool SelItalic() const;
    void setSelItalic(bool on);
    bool SelUnderline() const;
    void setSelUnderline(bool on);
    bool SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    QColor SelColor() const;
    void setSelColor(const QColor &colour);

    QColor BackColor() const;
    void setBackColor(const QColor &colour);

    // Loading and saving: 0 = RTF, 1 = plain text (the numbers the callers pass).
    enum FileType { rtfRTF = 0, rtfText = 1 };
    bool LoadFile(const QString &path, FileType type, QString *error = nullptr);
    bool SaveFile(const QString &path, FileType type, QString *error = nullptr) const;

    // A picture drawn as the caret instead of the text cursor; a null pixmap restores the usual caret.
    void setCaretPicture(const QPixmap &picture);
    QPixmap caretPicture() const { return m_caret; }

    // The caret's rectangle in the viewport, as cursorRect() but right in a paragraph the field lays out in
    // segments (where Qt's cursor code sees no lines).
    QRect caretRect() const;

    // CR LF position <-> document position.
    int toDocPos(int crlfPos) const;
    int toCrLfPos(int docPos) const;

    // CR LF text <-> document text (paragraph breaks as '\n').
    static QString toCrLf(const QString &docText);
    static QString fromCrLf(const QString &crlfText);

signals:
    void Change();
    void SelChange();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, const QPoint &pos);
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void showCaretArea(const QRectF &rect);
    void caretAreaChanged();
    void reportSelectionState();

private:
    static PreparedText prepare(const TextSetup &setup, QThread *owner,
                                const std::function<QString(QTextDocument *)> &fill);
    void connectDocument();
    int positionAt(const QMouseEvent *event) const; // document position under the mouse

    QPixmap m_caret;
    mutable QString m_text;
    mutable bool m_textValid = false;
    QObject *m_control = nullptr; // Qt's text control inside the field
    bool m_pressed = false;
    bool m_wordDrag = false; // the button went down twice: Qt selects by words
    bool m_anchoring = false;
    bool m_hasSelection = false; // as last reported by selectionChanged
    double m_lineX = -1;  // where Up and Down aim inside a segmented paragraph
    QRect m_segmentCaret; // last caret rectangle drawn in a segmented paragraph (document coordinates)
};

} // namespace vk
