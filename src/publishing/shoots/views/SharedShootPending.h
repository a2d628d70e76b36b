#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace orvo {

class OrvoCompactButton;
class SharedShootState;

// The strip under the Shoot panel and inside the shoot editor for a change
// the store has journalled but not confirmed: the store's notice (or "A saved
// change needs checking."), "[ CHECK SAVE ]", and once a check found the
// change unsaved "[ RETRY ]" (not during a conflict) and "[ DISCARD UNSAVED
// CHANGE ]". Without a kept change it says the store's notice alone, offers to
// discard a saved change that does not read (asked through
// `discardUnreadable`, when given) and to read the journal again when the
// keychain did not answer. It follows the store itself and builds its parts
// again only when what they say changed: a read that changes nothing keeps
// the focus on its buttons.
class SharedShootPending final : public QWidget
{
    Q_OBJECT

public:
    SharedShootPending(SharedShootState &state, std::function<void()> discardUnreadable, QWidget *parent = nullptr);

    // Where the phase shows the store's notice already (the panel's failed
    // and denied states), the strip leaves it out.
    void setNoticeShownElsewhere(bool shown);

    static constexpr char kNeedsCheckingText[] = "A saved change needs checking.";

private:
    void sync();
    void build(const QString &key);
    OrvoCompactButton *button(const char *name, const char *caption, std::function<void()> action);

    QPointer<SharedShootState> m_state;
    std::function<void()> m_discardUnreadable;
    bool m_noticeElsewhere = false;
    QString m_key;
    QLabel *m_notice = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPointer<OrvoCompactButton> m_retry;
};

} // namespace orvo
