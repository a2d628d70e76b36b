/*
 * Hosts the pages for changing a contributor: picking an identity to link, filling in the
 * directory form, or a standard page that edits the person or carries them to another issue.
 * EditorialContactDetailsFlow holds the draft and the target and answers what is allowed, while
 * this widget picks a page, places it inside the OrvoConfirmation and reads the flow again in
 * refresh. A desk change rebuilds the page when a different one is wanted and otherwise only
 * refreshes it. Saving runs as a coroutine that ends in finish. Cancelling goes through
 * requestClose, which may ask before input is discarded.
 */
#include "publishing/contacts/views/EditorialContactDetailsSheet.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "platform/json/UuidText.h"
#include "publishing/shared/views/EditorialDirectoryCityFields.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace orvo {

EditorialContactDetailsSheet::EditorialContactDetailsSheet(EditorialDeskState &desk, EditorialEntry entry,
                                                           QString initialPage, std::function<void()> close,
                                                           EditorialContactDetailsParts parts, QWidget *parent)
    : QWidget(parent),
      m_flow(std::make_unique<EditorialContactDetailsFlow>(desk, std::move(entry), std::move(initialPage))),
      m_close(std::move(close)), m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("contactDetails"));
    // A city field supplied by the host wins. The default holds the desk through a QPointer,
    // because the stored callback can be called later, and it returns null once the desk is gone.
    if (!m_parts.directoryCity) {
        QPointer<EditorialDeskState> owner(&desk);
        m_parts.directoryCity = [owner](LegacyContactFormModel &model, QWidget *holder) -> QWidget * {
            return owner ? new EditorialDirectoryCityFields(*owner, model, holder) : nullptr;
        };
    }
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_confirmation = new OrvoConfirmation(this);
    m_confirmation->setTitle(QStringLiteral("Discard these changes?"));
    m_confirmation->setMessage(QString());
    m_confirmation->setConfirmLabel(QStringLiteral("Discard"));
    m_confirmation->setCancelLabel(QStringLiteral("Keep editing"));
    m_confirmation->setDestructive(true);
    // Calls m_close directly, since going through requestClose would put the same question again.
    connect(m_confirmation, &OrvoConfirmation::confirmed, this, [this] { m_close(); });
    frame->addWidget(m_confirmation);
    // The flow is prepared before the first build reads it. The desk signal is connected only
    // afterwards, so its handler always compares with the page that was built.
    m_flow->prepare();
    build();
    connect(&desk, &EditorialDeskState::changed, this, [this] {
        // Rebuilding replaces the page's widgets, so it is limited to a change of page. An
        // ordinary desk change only refreshes, which leaves the fields being typed in alone.
        if (wantedPage() != m_page)
            build();
        else
            refresh();
    });
}

EditorialContactDetailsSheet::~EditorialContactDetailsSheet() = default;

EditorialContactDetailsSheet::Page EditorialContactDetailsSheet::wantedPage() const
{
    // The link and directory pages need both a live entry and the matching part from the host. If
    // either is missing the standard page is used, so a "link" sheet whose entry goes away falls
    // back to it at the next desk change.
    const bool live = m_flow->liveEntry().has_value();
    if (live && m_flow->initialPage() == QLatin1String("link") && m_parts.identityPicker)
        return Page::link;
    if (live && m_flow->initialPage() == QLatin1String("directory") && m_parts.directoryForm)
        return Page::directory;
    return Page::standard;
}

void EditorialContactDetailsSheet::build()
{
    m_page = wantedPage();
    // Only the standard page sets these pointers again, and refresh skips those that are null.
    // Without the reset, refresh could reach controls that belong to the page being replaced.
    m_confirm = nullptr;
    m_cancel = nullptr;
    m_destinations = nullptr;
    m_failure = nullptr;
    // Parts may keep this callback for longer than the sheet exists, so it holds a QPointer and
    // does nothing once the sheet is destroyed.
    const auto closing = [self = QPointer<EditorialContactDetailsSheet>(this)] {
        if (self)
            self->m_close();
    };
    QWidget *content = nullptr;
    if (m_page == Page::link) {
        // The dereference relies on wantedPage, which chose this page just above only because a
        // live entry was present.
        content = m_parts.identityPicker(*m_flow->liveEntry(), closing, nullptr);
    } else if (m_page == Page::directory) {
        DirectoryCreationAdapter adapter = *m_flow->directoryAdapter(closing);
        if (m_parts.pendingActions)
            adapter.recovery = [make = m_parts.pendingActions, closing](QWidget *parent) { return make(closing, parent); };
        // The form is built once and keeps what was typed; its save follows
        // the desk (a right read again, a change pending) while it is open.
        adapter.location = [city = m_parts.directoryCity, self = QPointer<EditorialContactDetailsSheet>(this)](
                               LegacyContactFormModel &model, QWidget *holder) -> QWidget * {
            if (self)
                self->followDirectoryFlags(model);
            return city ? city(model, holder) : nullptr;
        };
        content = m_parts.directoryForm(std::move(adapter), nullptr);
    } else {
        content = standardPage();
    }
    m_confirmation->setContent(content);
    // Lets refresh through. Parts receive refresh as a callback and might call it while the first
    // page is still being put together, when it has to return at once.
    m_built = true;
    refresh();
}

void EditorialContactDetailsSheet::followDirectoryFlags(LegacyContactFormModel &model)
{
    // The model is the context object, so the connection ends with the form. The sheet is guarded
    // separately, and the page test ignores desk changes after another page has taken over.
    connect(&m_flow->desk(), &EditorialDeskState::changed, &model,
            [self = QPointer<EditorialContactDetailsSheet>(this), form = &model] {
                if (!self || self->m_page != Page::directory)
                    return;
                // An empty close callback is enough here, because only the two flags are read from
                // this adapter and the rest is dropped.
                if (const std::optional<DirectoryCreationAdapter> now = self->m_flow->directoryAdapter({}))
                    form->setAdapterFlags(now->canSave, now->hasPending);
            });
}

QWidget *EditorialContactDetailsSheet::standardPage()
{
    // Anything other than "carry" gives the edit page, including "link" and "directory" when they
    // fall back to this page.
    const bool carrying = m_flow->initialPage() == QLatin1String("carry");
    QWidget *page = themedPane(palette::entry(palette::Name::canvas), nullptr);
    page->setFixedWidth(520);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    column->addWidget(new EditorialFormHeader(m_flow->entry().identity.name,
                                              carrying ? QStringLiteral("Add to another issue")
                                                       : QStringLiteral("Edit contributor"),
                                              [this] { requestClose(); }, 24, page));
    column->addWidget(themedDivider(page));
    if (carrying) {
        column->addWidget(carryBody(page));
    } else if (m_parts.manualFields) {
        column->addWidget(m_parts.manualFields(m_flow->draft, [this] { refresh(); }, page));
    }
    if (m_parts.pendingActions) {
        column->addWidget(m_parts.pendingActions(
            [self = QPointer<EditorialContactDetailsSheet>(this)] {
                if (self)
                    self->m_close();
            },
            page));
    }
    m_failure = themedLabel(QString(), interFont(12), palette::entry(palette::Name::danger), page,
                            QStringLiteral("failure"));
    m_failure->setWordWrap(true);
    m_failure->hide();
    column->addWidget(m_failure);
    column->addWidget(themedDivider(page));
    const SheetButtonRow buttons = sheetButtonRow(page);
    QHBoxLayout *row = buttons.row;
    connect(buttons.cancel, &QAbstractButton::clicked, this, [this] { requestClose(); });
    auto *confirm = new OrvoPrimaryButton(carrying ? QStringLiteral("[ ADD TO ISSUE ]") : QStringLiteral("[ SAVE CHANGES ]"),
                                          page);
    confirm->setObjectName(QStringLiteral("confirm"));
    connect(confirm, &QAbstractButton::clicked, this, [this, carrying] {
        // The button's action is fixed when the page is built. With the sheet as the context of
        // QCoro::connect, finish is not called if the sheet is destroyed before the task
        // completes.
        QCoro::Task<bool> running = carrying ? m_flow->carryToIssue() : m_flow->saveChanges();
        QCoro::connect(std::move(running), this, [this](bool applied) { finish(applied); });
    });
    row->addWidget(confirm);
    column->addLayout(row);
    m_cancel = buttons.cancel;
    m_confirm = confirm;
    return page;
}

QWidget *EditorialContactDetailsSheet::carryBody(QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    QLabel *note = themedLabel(QStringLiteral("The person is shared. Consideration and personal picks belong to each Issue."),
                               interFont(13), palette::entry(palette::Name::textSecondary), body);
    note->setWordWrap(true);
    column->addWidget(note);
    // The menu starts without choices. refresh fills it and sets its label, which build triggers
    // once the page is in place.
    m_destinations = new OrvoFilterMenu(body);
    m_destinations->setObjectName(QStringLiteral("destination"));
    m_destinations->setActive(true);
    m_destinations->setAccessibilityTitle(QStringLiteral("Destination Issue"));
    connect(m_destinations, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &data) {
        // Reads back the text that refresh stored with uuidText. QUuid turns text it cannot parse
        // into a null id. The refresh that follows updates the menu label and the confirm button
        // for the new target.
        m_flow->target = QUuid(data.toString());
        refresh();
    });
    column->addWidget(m_destinations, 0, Qt::AlignLeft);
    return body;
}

void EditorialContactDetailsSheet::refresh()
{
    if (!m_built)
        return;
    EditorialDeskState &desk = m_flow->desk();
    if (m_destinations) {
        m_destinations->setValue(m_flow->destinationLabel());
        // The choices are rebuilt on each refresh, and without clearing the menu first every issue
        // would be listed again.
        m_destinations->menu()->clear();
        for (const EditorialIssue &issue : m_flow->destinationIssues())
            m_destinations->addChoice(issue.name, uuidText(issue.id));
    }
    if (m_failure) {
        // A notice the desk already had when the sheet opened stays hidden, because m_attempted is
        // set only by a failed save from this sheet. The message also disappears while another
        // write runs or a change is pending.
        const bool shows = m_attempted && !desk.pending() && desk.notice() && !desk.writing();
        m_failure->setText(shows ? *desk.notice() : QString());
        m_failure->setVisible(shows);
    }
    if (m_confirm) {
        const bool carrying = m_flow->initialPage() == QLatin1String("carry");
        m_confirm->setEnabled(carrying ? m_flow->canCarry() : m_flow->canSaveChanges());
        m_confirm->setToolTip(desk.writeRefusal().value_or(QString()));
        // Writing takes precedence over both captions. The next refresh after the write restores
        // the one that fits the page.
        m_confirm->setText(desk.writing() ? QStringLiteral("[ SAVING… ]")
                           : carrying     ? QStringLiteral("[ ADD TO ISSUE ]")
                                          : QStringLiteral("[ SAVE CHANGES ]"));
    }
}

void EditorialContactDetailsSheet::finish(bool applied)
{
    // Returns straight after m_close, since the host's callback may remove the sheet and no member
    // should be touched after that.
    if (applied) {
        m_close();
        return;
    }
    m_attempted = true;
    refresh();
}

void EditorialContactDetailsSheet::requestClose()
{
    // The flow decides: the request is dropped, closes at once, or brings up the discard question,
    // whose confirmation then calls m_close.
    switch (m_flow->requestClose()) {
    case EditorialContactDetailsFlow::CloseAnswer::ignored:
        return;
    case EditorialContactDetailsFlow::CloseAnswer::close:
        m_close();
        return;
    case EditorialContactDetailsFlow::CloseAnswer::confirm:
        m_confirmation->setPresented(true);
        return;
    }
}

bool EditorialContactDetailsSheet::holdsInput() const
{
    const EditorialDeskState &desk = m_flow->desk();
    // Compares values instead of recording that something was typed, so an edit changed back to
    // the original no longer counts. A running write or a pending change counts even when the
    // draft is untouched.
    return m_flow->draft != m_flow->original || desk.writing() || desk.pending().has_value();
}

} // namespace orvo
