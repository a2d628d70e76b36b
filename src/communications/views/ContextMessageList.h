#pragma once

#include "communications/discussion/ContextDiscussionState.h"

#include <QList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvo {

// The messages of a page, oldest first, and the note on its way to the
// server at the end. Rebuilt only when what it shows changed.
class ContextMessageList final : public QWidget
{
    Q_OBJECT

public:
    explicit ContextMessageList(QWidget *parent = nullptr);

    void show(const QList<ContextMessage> &messages, const std::optional<ContextDiscussionState::SendingNote> &sending,
              const QString &sendingAuthor);
    int rowCount() const noexcept { return int(m_rows.size()); }

private:
    struct Shown
    {
        QList<ContextMessage> messages;
        std::optional<ContextDiscussionState::SendingNote> sending;
        QString sendingAuthor;
    };
    static bool sameAs(const Shown &a, const Shown &b);

    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
    std::optional<Shown> m_shown;
};

} // namespace orvo
