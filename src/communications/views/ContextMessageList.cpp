#include "communications/views/ContextMessageList.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

QWidget *messageRow(const QString &author, const QString &body, bool sending, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto *name = themedLabel(author, interFont(12, FontWeight::Semibold), kc::textPrimary(), row);
    column->addWidget(name);
    auto *text = themedLabel(body, interFont(13), sending ? kc::textSecondary() : kc::textPrimary(), row);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    return row;
}

} // namespace

ContextMessageList::ContextMessageList(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

bool ContextMessageList::sameAs(const Shown &a, const Shown &b)
{
    const auto sameNote = [](const auto &x, const auto &y) {
        if (x.has_value() != y.has_value())
            return false;
        return !x || (x->id == y->id && x->text == y->text && x->privateReply == y->privateReply
                      && x->messageId == y->messageId);
    };
    return a.messages == b.messages && sameNote(a.sending, b.sending) && a.sendingAuthor == b.sendingAuthor;
}

void ContextMessageList::show(const QList<ContextMessage> &messages,
                              const std::optional<ContextDiscussionState::SendingNote> &sending,
                              const QString &sendingAuthor)
{
    Shown next{messages, sending, sendingAuthor};
    if (m_shown && sameAs(*m_shown, next))
        return;
    m_shown = std::move(next);
    for (QWidget *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (const ContextMessage &message : messages) {
        QWidget *row = messageRow(message.actorName.value_or(QString()),
                                  message.removedAt ? QString() : message.body.value_or(QString()), false, this);
        row->setObjectName(QStringLiteral("message-row"));
        m_rows.append(row);
        m_layout->addWidget(row);
        row->show();
    }
    if (sending) {
        QWidget *row = messageRow(sendingAuthor, sending->text, true, this);
        row->setObjectName(QStringLiteral("sending-row"));
        m_rows.append(row);
        m_layout->addWidget(row);
        row->show();
    }
}

} // namespace orvo
