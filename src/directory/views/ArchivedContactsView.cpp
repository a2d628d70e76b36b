/*
 * Shows a sheet of archived contacts with a search field above three stacked pages: loading, error
 * and list. Typing, retry and a finished restore lead to reload, which clears the last answer,
 * raises m_generation and starts loadBody. That coroutine waits, reads the list and stores either
 * m_contacts or m_error. render then picks the page from those two fields and rebuilds the rows.
 * The coroutines hold the view through a QPointer and must check it after each suspension, as the
 * sheet may be closed meanwhile; a load also compares its generation, so a late answer cannot
 * overwrite a newer one.
 */
#include "directory/views/ArchivedContactsView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryScreenState.h"
#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/controls/EditorialPlainField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// These values are page indexes in m_content, so they must match the order of the addWidget calls
// in the constructor.
enum ArchivedPage { archivedLoading = 0, archivedError = 1, archivedList = 2 };

// The wait gets a token of its own that the view does not keep. A wait that a newer query has
// overtaken therefore runs to its end, and loadBody drops it by generation.
QCoro::Task<void> archivedDefaultWait(std::chrono::milliseconds duration)
{
    QCoro::Task<void> sleeping = sleepFor(duration, CancelToken());
    co_await std::move(sleeping);
}

} // namespace

ArchivedContactsView::ArchivedContactsView(DirectoryState &state, bool readOnly, std::function<void()> close,
                                           QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_screen(&DirectoryScreenState::of(state))
    , m_readOnly(readOnly)
    , m_close(std::move(close))
    , m_wait(archivedDefaultWait)
{
    setObjectName(QStringLiteral("archivedContacts"));
    // The sheet has no layout of its own: `back` is placed by hand, so its geometry has to repeat
    // this fixed size.
    setFixedSize(560, 480);
    auto *back = themedPane(kc::surfaceRaised(), this);
    back->setGeometry(0, 0, 560, 480);
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *headerBox = new QWidget(back);
    auto *headerLayout = new QVBoxLayout(headerBox);
    headerLayout->setContentsMargins(20, 20, 20, 20);
    m_header = new EditorialFormHeader(QStringLiteral("Directory"), QStringLiteral("Archived contacts"),
                                       [this] {
                                           if (m_close)
                                               m_close();
                                       },
                                       20, headerBox);
    headerLayout->addWidget(m_header);
    column->addWidget(headerBox);
    column->addWidget(themedDivider(back));

    auto *fieldBox = new QWidget(back);
    auto *fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(12, 12, 12, 12);
    m_search = new QLineEdit(fieldBox);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search archived contacts"));
    applyEditorialPlainFieldStyle(m_search);
    fieldLayout->addWidget(m_search);
    column->addWidget(fieldBox);
    // textEdited reports the user's typing only, not setText, so the setText inside setQuery does
    // not call setQuery again.
    connect(m_search, &QLineEdit::textEdited, this, &ArchivedContactsView::setQuery);

    m_content = new QStackedWidget(back);
    // Loading.
    QProgressBar *spinner = busyBar(m_content);
    spinner->setMaximumWidth(160);
    m_content->addWidget(busyPage(spinner,
                                  themedLabel(QStringLiteral("Loading archived contacts\u2026"), interFont(13),
                                              kc::textSecondary(), m_content, QStringLiteral("loading")),
                                  m_content));
    // Failed.
    auto *failed = new QWidget(m_content);
    auto *failedLayout = new QVBoxLayout(failed);
    failedLayout->setContentsMargins(12, 12, 12, 12);
    m_errorText = themedLabel(QString(), interFont(13), kc::amber(), failed, QStringLiteral("error"));
    m_errorText->setWordWrap(true);
    failedLayout->addWidget(m_errorText);
    m_retry = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, failed);
    m_retry->setObjectName(QStringLiteral("retry"));
    connect(m_retry, &QAbstractButton::clicked, this, &ArchivedContactsView::retry);
    failedLayout->addWidget(m_retry, 0, Qt::AlignLeft);
    failedLayout->addStretch(1);
    m_content->addWidget(failed);
    // Loaded.
    auto *loaded = new QWidget(m_content);
    auto *loadedLayout = new QVBoxLayout(loaded);
    loadedLayout->setContentsMargins(0, 0, 0, 0);
    // The empty text sits above the scroll area and outside m_rows, so rebuilding the rows leaves
    // it alone.
    m_empty = themedLabel(QString(), interFont(13), kc::textPrimary(), loaded, QStringLiteral("empty"));
    m_empty->setContentsMargins(12, 6, 12, 6);
    loadedLayout->addWidget(m_empty);
    auto *scroll = new QScrollArea(loaded);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    setThemedBackground(scroll->viewport(), kc::surfaceRaised());
    m_rows = new QWidget(scroll);
    m_rows->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    scroll->setWidget(m_rows);
    loadedLayout->addWidget(scroll, 1);
    m_content->addWidget(loaded);
    column->addWidget(m_content, 1);

    // The 500 is written out in this text, while kLimit sets how many are asked for and when the
    // note shows. A change of kLimit needs a change here too.
    m_limit = themedLabel(QStringLiteral("Search to narrow these 500 results."), interFont(13), kc::textPrimary(),
                          this, QStringLiteral("limit"));
    m_limit->hide();

    // The first load starts once the sheet is up, with the empty query and no wait.
    QTimer::singleShot(0, this, &ArchivedContactsView::reload);
    m_content->setCurrentIndex(archivedLoading);
}

ArchivedContactsView::~ArchivedContactsView() = default;

// Finds the buttons by object name under m_rows. Rows that render has replaced are not found,
// because it detaches them from m_rows before their deferred deletion.
QList<OrvoCompactButton *> ArchivedContactsView::restoreButtons() const
{
    return m_rows->findChildren<OrvoCompactButton *>(QStringLiteral("restore"));
}

void ArchivedContactsView::setQuery(const QString &query)
{
    // Keeps the field in step when a caller sets the query. After typing the texts are already
    // equal, and skipping setText leaves the cursor where it is.
    if (m_search->text() != query)
        m_search->setText(query);
    if (m_query == query)
        return;
    m_query = query;
    reload();
}

void ArchivedContactsView::retry()
{
    // The revision counts explicit rereads: a retry here and a successful restore. A new query
    // does not raise it.
    ++m_revision;
    reload();
}

void ArchivedContactsView::reload()
{
    // A new key replaces the running load: its answer is dropped.
    const quint64 generation = ++m_generation;
    m_contacts.reset();
    m_error.reset();
    // With both the answer and the error cleared, this shows the loading page at once, before the
    // debounce has run.
    render();
    loadBody(QPointer<ArchivedContactsView>(this), m_query, generation);
}

QCoro::Task<void> ArchivedContactsView::loadBody(QPointer<ArchivedContactsView> self, QString query, quint64 generation)
{
    // An empty query is read without delay. Typing "a" and then "ab" within 200 ms starts two
    // waits, say generations 2 and 3; the first wakes, finds 3 instead of 2 and ends without
    // asking the server.
    if (!query.isEmpty()) {
        // The text as typed: spaces count, so a query of spaces waits too.
        QCoro::Task<void> waiting = self->m_wait(std::chrono::milliseconds(200));
        try {
            co_await std::move(waiting);
        } catch (...) {
            co_return;
        }
        if (!self || self->m_generation != generation)
            co_return;
    }
    if (!self || !self->m_state)
        co_return;
    // The function is copied into the coroutine's frame, so it outlives the await below even if
    // the view is destroyed during the read.
    const auto list = self->m_screen->operations().listArchivedContacts;
    if (!list) {
        self->m_error = QStringLiteral("Archived contacts are not available.");
        self->render();
        co_return;
    }
    try {
        QCoro::Task<QList<LegacyContact>> reading = list(query, kLimit);
        QList<LegacyContact> answer = co_await std::move(reading);
        if (!self || self->m_generation != generation)
            co_return;
        self->m_contacts = std::move(answer);
    } catch (const CancelledError &) {
        // A cancellation is kept apart from the failures below: it sets no error text and does not
        // render.
        co_return;
    } catch (const std::exception &error) {
        // The read's failures carry their description for the operator.
        if (!self || self->m_generation != generation)
            co_return;
        const QString text = QString::fromUtf8(error.what());
        self->m_error = text.isEmpty() ? QStringLiteral("Archived contacts could not be loaded.") : text;
    }
    self->render();
}

void ArchivedContactsView::restore(const LegacyContact &contact)
{
    // One restore runs at a time. m_restoring is set before render, so the rebuilt rows already
    // have their buttons disabled when the coroutine starts.
    if (m_restoring || m_readOnly)
        return;
    m_restoring = contact.id;
    render();
    restoreBody(QPointer<ArchivedContactsView>(this), contact);
}

// Runs the restore through the screen and then updates the sheet if it still exists. Success reads
// the list again with the query current at that moment, not the one shown when the button was
// clicked.
QCoro::Task<void> ArchivedContactsView::restoreBody(QPointer<ArchivedContactsView> self, LegacyContact contact)
{
    DirectoryScreenState *screen = self->m_screen;
    const auto archive = screen->operations().setLegacyContactArchived;
    bool restored = false;
    // Without an archive operation nothing runs and `restored` stays false, so the sheet takes the
    // same path as after a failed restore.
    if (archive) {
        const QUuid id = contact.id;
        // The lambda holds its own copies of the function and the id, so it depends neither on the
        // view nor on the row that was clicked. The false means "not archived".
        QCoro::Task<bool> running =
            screen->run([archive, id] { return archive(false, id); }, QStringLiteral("The contact could not be restored."));
        restored = co_await std::move(running);
    }
    if (!self)
        co_return;
    self->m_restoring.reset();
    if (restored) {
        ++self->m_revision;
        self->reload();
        co_return;
    }
    // The screen's error text is preferred, with a fixed sentence if it is absent or empty. RETRY
    // on the resulting page reads the list again; it does not repeat the restore.
    const std::optional<QString> stored = self->m_screen->actionError();
    self->m_generation++; // a load in flight no longer hides the failure
    self->m_contacts.reset();
    self->m_error = stored && !stored->isEmpty() ? *stored : QStringLiteral("The contact could not be restored.");
    self->render();
}

// Chooses the page by priority: an error first, then loading while there is no answer, then the
// list. An empty answer is still an answer and shows the list page with its empty text.
void ArchivedContactsView::render()
{
    if (m_error) {
        m_errorText->setText(*m_error);
        m_content->setCurrentIndex(archivedError);
    } else if (!m_contacts) {
        m_content->setCurrentIndex(archivedLoading);
    } else {
        // Rows are rebuilt per answer; an answer holds at most 500 contacts.
        while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
            // takeAt hands over the layout item but not its widget, so both are dealt with here.
            // m_limit is spared because the same label is used again by later renders; deleting it
            // would leave the member dangling.
            if (QWidget *w = item->widget(); w && w != m_limit) {
                // Out of the tree at once; deleted later, as a click on it may be running.
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
        m_empty->setVisible(m_contacts->isEmpty());
        m_empty->setText(m_query.isEmpty() ? QStringLiteral("No archived contacts.")
                                           : QStringLiteral("No matching archived contacts."));
        for (const LegacyContact &contact : *m_contacts) {
            auto *row = new QWidget(m_rows);
            row->setObjectName(QStringLiteral("archivedRow"));
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(12, 12, 12, 12);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            // Cut with "…" to the room beside RESTORE.
            texts->addWidget(new ElidedLabel(contact.displayName.toUpper(), interFont(14, FontWeight::Semibold),
                                             kc::textPrimary(), Qt::ElideRight, row, QStringLiteral("name")));
            // The second line is the email if there is one, otherwise the organization. With
            // neither, the row shows the name alone.
            const std::optional<QString> second = contact.primaryEmail ? contact.primaryEmail : contact.organization;
            if (second)
                texts->addWidget(new ElidedLabel(*second, interFont(12), kc::textSecondary(), Qt::ElideRight, row,
                                                 QStringLiteral("second")));
            rowLayout->addLayout(texts, 1);
            auto *button = new OrvoCompactButton(QStringLiteral("[ RESTORE ]"), OrvoCompactButton::Kind::secondary, row);
            button->setObjectName(QStringLiteral("restore"));
            // Each row's button says whose it is.
            button->setAccessibleName(QStringLiteral("Restore ") + contact.displayName);
            // Disabled too while the store offers no restore.
            button->setEnabled(!m_readOnly && !m_restoring && bool(m_screen->operations().setLegacyContactArchived));
            // The handler keeps its own copy, since a reload clears m_contacts while this button
            // may still exist.
            const LegacyContact copy = contact;
            connect(button, &QAbstractButton::clicked, this, [this, copy] { restore(copy); });
            rowLayout->addWidget(button);
            m_rowsLayout->addWidget(row);
            m_rowsLayout->addWidget(themedDivider(m_rows));
        }
        // A full answer suggests there may be more: 500 contacts show the note, 499 do not.
        if (m_contacts->size() == kLimit) {
            // Moving a widget to a new parent hides it, so show has to come after this.
            m_limit->setParent(m_rows);
            m_limit->setContentsMargins(12, 12, 12, 12);
            m_limit->show();
            m_rowsLayout->addWidget(m_limit);
        } else {
            m_limit->hide();
        }
        // Pushes a short list to the top. The stretch is a layout item without a widget, and the
        // loop above removes it at the next rebuild.
        m_rowsLayout->addStretch(1);
        m_content->setCurrentIndex(archivedList);
    }
    emit stateChanged();
}

} // namespace orvo
