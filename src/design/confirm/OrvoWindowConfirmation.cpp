#include "design/confirm/OrvoWindowConfirmation.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationHost.h"
#include "design/confirm/OrvoConfirmationPresenter.h"
#include "design/confirm/OrvoConfirmationSheet.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orvo {

OrvoWindowConfirmation::OrvoWindowConfirmation(QWidget *view, const QString &title, const QString &message,
                                               const QString &confirm, const QString &cancel, bool destructive)
    : QObject(view)
    , m_view(view)
    , m_owner(QUuid::createUuid())
    , m_title(title)
    , m_message(message)
    , m_confirm(confirm)
    , m_cancel(cancel)
    , m_destructive(destructive)
{
    view->installEventFilter(this);
}

OrvoWindowConfirmation::~OrvoWindowConfirmation()
{
    // The view is going away: its card goes too, with no answer.
    withdraw();
}

QWidget *OrvoWindowConfirmation::view() const
{
    return m_view;
}

OrvoConfirmationSheet *OrvoWindowConfirmation::sheet() const
{
    return m_sheet;
}

void OrvoWindowConfirmation::setPresented(bool presented)
{
    if (presented == m_presented)
        return;
    m_presented = presented;
    emit presentedChanged(presented);
    if (presented) {
        if (m_view && m_view->isVisible())
            ask();
        // Otherwise the card is asked for when the view is shown.
    } else {
        withdraw();
    }
}

bool OrvoWindowConfirmation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show && m_presented && !m_askedPresenter && !m_sheet) {
            ask();
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && m_presented) {
            // Leaving the view (not minimising its window) withdraws the card.
            withdraw();
            drop();
        }
    }
    return QObject::eventFilter(watched, event);
}

void OrvoWindowConfirmation::ask()
{
    QPointer<OrvoWindowConfirmation> self(this);
    if (OrvoConfirmationPresenter *presenter = OrvoConfirmationHost::presenterFor(m_view)) {
        m_askedPresenter = presenter;
        OrvoConfirmationPresenter::Request request;
        request.owner = m_owner;
        request.title = m_title;
        request.message = m_message;
        request.confirm = m_confirm;
        request.cancel = m_cancel;
        request.destructive = m_destructive;
        request.resolve = [self](bool answer) {
            if (self)
                self->answer(answer);
        };
        request.replaced = [self] {
            if (self) {
                self->m_askedPresenter = nullptr;
                self->drop();
            }
        };
        presenter->post(std::move(request));
        return;
    }

    auto *card = new OrvoConfirmationCard({m_title, m_message, m_confirm, m_cancel, m_destructive, std::nullopt});
    connect(card, &OrvoConfirmationCard::dismissTriggered, this, [this] { answer(false); });
    connect(card, &OrvoConfirmationCard::confirmTriggered, this, [this] { answer(true); });
    m_focusBefore = QApplication::focusWidget();
    m_sheet = new OrvoConfirmationSheet(card, m_view->window());
    m_sheet->show();
}

void OrvoWindowConfirmation::withdraw()
{
    if (OrvoConfirmationPresenter *presenter = m_askedPresenter) {
        m_askedPresenter = nullptr;
        presenter->clear(m_owner);
    }
    if (OrvoConfirmationSheet *sheet = m_sheet) {
        m_sheet = nullptr;
        sheet->closeSheet();
    }
}

void OrvoWindowConfirmation::answer(bool confirmedAnswer)
{
    const bool fromSheet = m_sheet;
    withdraw(); // closes the sheet; the presenter already emptied its slot
    // Kept on (Escape, its cancel), the field the question came from has the
    // keys again, so what is typed next lands in it. Confirmed or withdrawn,
    // the keys go where the view that asked, or whatever took the question
    // away, puts them.
    if (QWidget *field = m_focusBefore;
        fromSheet && !confirmedAnswer && field && field->isVisible() && field->isEnabled()) {
        field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    }
    m_focusBefore = nullptr;
    if (!m_presented)
        return;
    m_presented = false;
    emit presentedChanged(false);
    if (confirmedAnswer)
        emit confirmed();
    else
        emit cancelled();
}

void OrvoWindowConfirmation::drop()
{
    if (!m_presented)
        return;
    m_presented = false;
    emit presentedChanged(false);
    emit dismissed();
}

} // namespace orvo
