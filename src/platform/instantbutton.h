#pragma once
// A button whose shortcut (its key or the Alt mnemonic of its caption) clicks it at once. Qt plays a
// pressed button for 100 ms before it reports the click of a shortcut; for a button that stops speech
// that is 100 ms more of it heard.

class QAbstractButton;

namespace vk
{

void clickAtOnceOnShortcut(QAbstractButton *button);

} // namespace vk
