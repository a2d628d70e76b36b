#pragma once

#include "communications/discussion/ContextRecords.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace orvo {

// The strip above the composer while the input quotes a message: an accent
// stripe, "Reply to …" with the quoted excerpt, and a cancel button.
class ContextReplyBar final : public QWidget
{
    Q_OBJECT

public:
    explicit ContextReplyBar(QWidget *parent = nullptr);

    void setReference(const ContextReference &reference);
    QString title() const;
    QString excerpt() const;
    QToolButton *cancelButton() const noexcept { return m_cancel; }

signals:
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_excerpt = nullptr;
    QToolButton *m_cancel = nullptr;
};

} // namespace orvo
