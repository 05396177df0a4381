#pragma once
// A label with a Change event: setting a caption that differs from the shown one emits Change() once
// the new caption is in place (the language label runs the language switch from it).

#include <QLabel>

namespace vk
{

class ChangeLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Hides QLabel::setText so that every caller through this type runs the Change handler.
    void setText(const QString &caption)
    {
        if (caption == text())
            return;
        QLabel::setText(caption);
        emit Change();
    }

signals:
    void Change();
};

} // namespace vk
