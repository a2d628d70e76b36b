#include "publishing/shoots/views/SharedShootPending.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/shoots/SharedShootState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <utility>

namespace orvo {

SharedShootPending::SharedShootPending(SharedShootState &state, std::function<void()> discardUnreadable,
                                       QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_discardUnreadable(std::move(discardUnreadable))
{
    setObjectName(QStringLiteral("shootPending"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Server text as plain text: "&" shows as typed.
    m_notice = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textSecondary), this,
                           QStringLiteral("shootPendingNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    column->addWidget(m_notice);
    m_buttons = new QHBoxLayout();
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(10);
    column->addLayout(m_buttons);
    connect(&state, &WorkspaceStore::changed, this, &SharedShootPending::sync);
    sync();
}

void SharedShootPending::setNoticeShownElsewhere(bool shown)
{
    if (m_noticeElsewhere == shown)
        return;
    m_noticeElsewhere = shown;
    sync();
}

OrvoCompactButton *SharedShootPending::button(const char *name, const char *caption, std::function<void()> action)
{
    auto *made = new OrvoCompactButton(QString::fromLatin1(caption), OrvoCompactButton::Kind::secondary, this);
    made->setObjectName(QString::fromLatin1(name));
    connect(made, &OrvoCompactButton::clicked, this, std::move(action));
    m_buttons->addWidget(made);
    return made;
}

void SharedShootPending::sync()
{
    if (!m_state)
        return;
    const SharedShootState &state = *m_state;
    const bool pending = state.pending().has_value();
    const bool unreadable = !pending && state.unreadableJournal() && m_discardUnreadable;
    const bool unread = !pending && !unreadable && state.journalUnread();
    QString notice = state.notice().value_or(QString());
    if (pending && notice.isEmpty())
        notice = QString::fromUtf8(kNeedsCheckingText);
    if (m_noticeElsewhere && !pending)
        notice.clear();
    // What the strip says and offers; the busy flag and the guard only turn
    // its buttons off and on.
    const QString key = QStringList{notice, QString::number(pending),
                                    QString::number(pending && state.checkedMissing() && !state.conflict()),
                                    QString::number(pending && state.checkedMissing()), QString::number(unreadable),
                                    QString::number(unread)}
                            .join(QLatin1Char('|'));
    if (key != m_key)
        build(key);
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    const bool busy = state.busy();
    for (int n = 0; n < m_buttons->count(); ++n)
        if (QWidget *shown = m_buttons->itemAt(n)->widget())
            shown->setEnabled(!busy);
    // A retry the console would refuse now stays off and says why.
    if (m_retry) {
        const std::optional<QString> refusal = state.writeRefusal();
        m_retry->setEnabled(!busy && !refusal);
        m_retry->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    }
    setVisible(!notice.isEmpty() || m_buttons->count() > 0);
}

void SharedShootPending::build(const QString &key)
{
    m_key = key;
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        if (QWidget *gone = item->widget()) {
            // A button may be the one whose press brought us here.
            gone->hide();
            gone->deleteLater();
        }
        delete item;
    }
    m_retry.clear();
    SharedShootState &state = *m_state;
    QPointer<SharedShootState> held(&state);
    if (state.pending()) {
        button("checkShootSave", "[ CHECK SAVE ]", [held, this] {
            if (held)
                QCoro::connect(held->checkPending(), this, [] {});
        });
        if (state.checkedMissing() && !state.conflict())
            m_retry = button("retryShootSave", "[ RETRY ]", [held, this] {
                if (held)
                    QCoro::connect(held->sendPending(), this, [](bool) {});
            });
        if (state.checkedMissing())
            button("discardShootSave", "[ DISCARD UNSAVED CHANGE ]", [held, this] {
                if (held)
                    QCoro::connect(held->discardPending(), this, [] {});
            });
    } else if (state.unreadableJournal() && m_discardUnreadable) {
        button("discardUnreadableShoot", "[ DISCARD ]", [this] {
            if (m_discardUnreadable)
                m_discardUnreadable();
        });
    } else if (state.journalUnread()) {
        button("readShootJournalAgain", "[ TRY AGAIN ]", [held, this] {
            if (held)
                QCoro::connect(held->refresh(), this, [] {});
        });
    }
    if (m_buttons->count() > 0)
        m_buttons->addStretch(1);
}

} // namespace orvo
