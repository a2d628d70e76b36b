#pragma once

#include <QWidget>

#include <functional>

namespace orvo {

// The error block of the Directory's list pages: a warning symbol, the
// failure text as the page has it, and "[ RETRY ]" running the page's reload.
class DirectoryErrorView final : public QWidget
{
    Q_OBJECT

public:
    DirectoryErrorView(const QString &message, std::function<void()> retry, QWidget *parent = nullptr);
};

} // namespace orvo
