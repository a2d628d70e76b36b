#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class QWidget;

namespace orvo {

class OrvoConfirmationPresenter;
class OrvoConfirmationSheet;

// How a view asks its window for a confirmation. Made with the view (its
// parent); the view shows the card by setting presented to true and withdraws
// it by setting it to false. The card goes to the nearest
// OrvoConfirmationHost of the view's window; without one it is shown as a
// window-modal sheet of that window.
//
// Each answer first sets presented back to false, then emits confirmed() or
// cancelled(); an answer that comes after presented went false is ignored.
// When another view's confirmation takes the window's slot, or this view is
// hidden while its card is up, presented goes false and dismissed() is
// emitted, so the view can ask again later.
class OrvoWindowConfirmation : public QObject
{
    Q_OBJECT

public:
    OrvoWindowConfirmation(QWidget *view, const QString &title, const QString &message, const QString &confirm,
                           const QString &cancel, bool destructive = false);
    ~OrvoWindowConfirmation() override;

    QWidget *view() const;
    QUuid owner() const { return m_owner; }

    // The texts take effect the next time the card is asked for.
    void setTitle(const QString &title) { m_title = title; }
    void setMessage(const QString &message) { m_message = message; }
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    void setConfirmLabel(const QString &label) { m_confirm = label; }
    void setCancelLabel(const QString &label) { m_cancel = label; }
    void setDestructive(bool destructive) { m_destructive = destructive; }

    bool isPresented() const { return m_presented; }
    void setPresented(bool presented);

    // The fallback sheet while it is open (tests).
    OrvoConfirmationSheet *sheet() const;

signals:
    void presentedChanged(bool presented);
    void confirmed();
    void cancelled();
    // Taken away without an answer: displaced by another request or the view
    // was hidden.
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask();
    void withdraw();
    void answer(bool confirmedAnswer);
    void drop();

    QPointer<QWidget> m_view;
    const QUuid m_owner;
    QString m_title;
    QString m_message;
    QString m_confirm;
    QString m_cancel;
    bool m_destructive;
    bool m_presented = false;
    // Where the pending card is: the presenter asked, or the fallback sheet.
    QPointer<OrvoConfirmationPresenter> m_askedPresenter;
    QPointer<OrvoConfirmationSheet> m_sheet;
    // Where the keys were when the fallback sheet opened: they go back there
    // once it is answered (no window manager hands the activation back).
    QPointer<QWidget> m_focusBefore;
};

} // namespace orvo
