#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace orvo {

// The header of creation forms and sheets: a small context caption above the
// title (both upper-cased) and a close button at the trailing edge that calls
// `close`. It lays out what it is given and decides nothing.
class EditorialFormHeader final : public QWidget
{
    Q_OBJECT

public:
    EditorialFormHeader(const QString &context, const QString &title, std::function<void()> close,
                        qreal headingSize, QWidget *parent = nullptr);

    QLabel *contextLabel() const { return m_context; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *closeButton() const { return m_close; }

private:
    QLabel *m_context = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace orvo
