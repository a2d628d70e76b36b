/*
 * Shows one person's directory record under a bar with a way back. Each time it is shown, open()
 * starts a numbered run that asks the factory for a directory store, and runOpen() keeps the
 * result only if no newer run has begun. showContent() then rebuilds the body from the current
 * state: the record, an unavailable notice, a failure with a retry, or a busy panel. setPerson()
 * swaps the person while keeping the store and reloads the details. Stores are deleted here only
 * if this widget is their parent.
 */
#include "relationships/views/leads/TovelRelationshipDirectoryDestination.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "directory/DirectoryState.h"
#include "platform/json/UuidText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

// Sorts by which ids are present: both give linkedContact, a contact id alone gives contact, a
// member id alone gives member, and neither gives unavailable.
TovelRelationshipDirectoryDestination::Record
TovelRelationshipDirectoryDestination::recordFor(const EditorialIdentity &person)
{
    if (person.contactId)
        return person.memberId ? Record::linkedContact : Record::contact;
    return person.memberId ? Record::member : Record::unavailable;
}

// Only stores the factory; the first call to it comes with the first show.
TovelRelationshipDirectoryDestination::TovelRelationshipDirectoryDestination(EditorialIdentity person,
                                                                             DirectoryFactory makeDirectory,
                                                                             std::function<void()> back,
                                                                             PersonRecord record, QWidget *parent)
    : QWidget(parent)
    , m_person(std::move(person))
    , m_makeDirectory(std::move(makeDirectory))
    , m_back(std::move(back))
    , m_record(std::move(record))
{
    setObjectName(QStringLiteral("relationshipDirectoryDestination"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("destinationBar"));
    setThemedBackground(bar, palette::entry(palette::Name::surface));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 20, 20, 20);
    auto *backButton = new OrvoCompactButton(QStringLiteral("\u2190 Back"), OrvoCompactButton::Kind::secondary, bar);
    backButton->setObjectName(QStringLiteral("destinationBack"));
    connect(backButton, &QAbstractButton::clicked, this, &TovelRelationshipDirectoryDestination::leave);
    row->addWidget(backButton);
    row->addStretch(1);
    row->addWidget(themedLabel(QStringLiteral("DIRECTORY"), monoFont(10), palette::entry(palette::Name::textSecondary),
                               bar));
    column->addWidget(bar);
    auto *divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("destinationDivider"));
    divider->setFixedHeight(1);
    setThemedBackground(divider, palette::entry(palette::Name::border));
    column->addWidget(divider);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body, 1);
    showContent();
}

TovelRelationshipDirectoryDestination::~TovelRelationshipDirectoryDestination() = default;

// The cast holds because runOpen() puts nothing but a DirectoryState or null into m_directory.
DirectoryState *TovelRelationshipDirectoryDestination::directory() const
{
    return static_cast<DirectoryState *>(m_directory.data());
}

TovelRelationshipDirectoryDestination *TovelRelationshipDirectoryDestination::framed(EditorialIdentity person,
                                                                                     DirectoryFactory makeDirectory,
                                                                                     std::function<void()> back,
                                                                                     PersonRecord record,
                                                                                     QWidget *parent)
{
    auto *made = new TovelRelationshipDirectoryDestination(std::move(person), std::move(makeDirectory),
                                                           std::move(back), std::move(record), parent);
    made->setFixedSize(kWidth, kHeight);
    return made;
}

// Every show starts a new run, not just the first, so coming back to the page asks the factory
// again.
void TovelRelationshipDirectoryDestination::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    open();
}

void TovelRelationshipDirectoryDestination::open()
{
    // Each run takes a number; an earlier one finishing later decides nothing.
    const quint64 run = ++m_run;
    // Cleared before the body is rebuilt, so a retry shows the busy panel and not the old failure.
    // When a store is already there, its record stays up until the run ends.
    m_failed = false;
    if (!m_directory)
        showContent();
    // The coroutine gets a weak pointer and its own copy of the factory, so it can finish even if
    // this widget is destroyed while it waits.
    QCoro::connect(runOpen(QPointer<TovelRelationshipDirectoryDestination>(this), run, m_makeDirectory), this, [] {});
}

QCoro::Task<void> TovelRelationshipDirectoryDestination::runOpen(QPointer<TovelRelationshipDirectoryDestination> self,
                                                                 quint64 run, DirectoryFactory make)
{
    DirectoryState *store = nullptr;
    // A missing factory is treated like one that threw, which leads to the failure panel.
    bool threw = !make;
    if (make) {
        // Covers both a factory that throws when called and a task that fails while awaited.
        try {
            QCoro::Task<DirectoryState *> made = make(self.data());
            store = co_await std::move(made);
        } catch (...) {
            threw = true;
        }
    }
    // Either the widget is gone or a newer run has started. Shown twice in quick succession, run 1
    // finds m_run at 2 and leaves without touching the state, whichever run finishes first.
    if (!self || self->m_run != run) {
        // A store made for an older run is nobody's.
        if (store && (!self || store != self->directory()) && store->parent() == self.data())
            store->deleteLater();
        co_return;
    }
    // Read before m_directory changes, so the replaced store can still be compared and deleted
    // below.
    DirectoryState *previous = self->directory();
    // A null store counts as a failure too. A failed run also drops the store from before, so the
    // failure panel replaces a record that was showing.
    if (threw || !store) {
        self->m_directory = nullptr;
        self->m_failed = true;
    } else {
        self->m_directory = store;
        self->m_failed = false;
    }
    // A store the destination made goes with the run that replaced it.
    if (previous && previous != self->directory() && previous->parent() == self.data())
        previous->deleteLater();
    self->showContent();
}

// Before a store exists, remembering the person is enough, because the run that brings one calls
// showContent(), which reads m_person.
void TovelRelationshipDirectoryDestination::setPerson(EditorialIdentity person)
{
    if (person == m_person)
        return;
    m_person = std::move(person);
    if (!m_directory)
        return;
    // The last person's record must not stay up while the next one loads.
    directory()->clearRecordDetails();
    showContent();
    QPointer<DirectoryState> store = directory();
    const EditorialIdentity next = m_person;
    // The lambda captures nothing and takes its values as parameters, since a coroutine copies its
    // parameters into its own frame while captures would die with the lambda object.
    auto reload = [](QPointer<DirectoryState> directory, EditorialIdentity who) -> QCoro::Task<void> {
        if (!directory)
            co_return;
        // A linked contact loads both details, one after the other; a person with only one id
        // loads just that one.
        if (who.contactId) {
            QCoro::Task<void> contact = directory->refreshLegacyContactDetail(*who.contactId, false);
            co_await std::move(contact);
        }
        // The store is checked again because it may have been destroyed while the contact detail
        // was loading.
        if (who.memberId && directory) {
            QCoro::Task<void> member = directory->loadMemberDetail(uuidText(*who.memberId), false);
            co_await std::move(member);
        }
    };
    QCoro::connect(reload(store, next), this, [] {});
}

// A store takes precedence over the failed and opening panels, so those two appear only without
// one.
void TovelRelationshipDirectoryDestination::showContent()
{
    // This can run from a click on the retry button inside the old content, so deleting it at once
    // would destroy the button during its own signal. Hiding it takes it out of the layout until
    // the event loop deletes it.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (m_directory) {
        // Without a function to build the record there is nothing to show either, so that case
        // shares the notice.
        if (recordFor(m_person) == Record::unavailable || !m_record) {
            m_content = themedLabel(QString::fromUtf8(kUnavailableText), interFont(13),
                                    palette::entry(palette::Name::textPrimary), this,
                                    QStringLiteral("directoryEntryUnavailable"));
            m_body->addWidget(m_content, 1, Qt::AlignCenter);
            return;
        }
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("directoryRecord"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // setWidget() takes ownership, so the record goes away together with the scroll area.
        scroll->setWidget(m_record(*directory(), m_person, scroll));
        m_content = scroll;
        m_body->addWidget(scroll, 1);
        return;
    }
    auto *panel = new QWidget(this);
    auto *stack = new QVBoxLayout(panel);
    stack->setSpacing(16);
    // This stretch and the one added at the end keep the lines in the vertical middle.
    stack->addStretch(1);
    if (m_failed) {
        panel->setObjectName(QStringLiteral("directoryFailed"));
        stack->addWidget(themedLabel(QString::fromUtf8(kFailedText), interFont(13),
                                     palette::entry(palette::Name::textPrimary), panel, QStringLiteral("failedLine")),
                         0, Qt::AlignHCenter);
        auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, panel);
        retry->setObjectName(QStringLiteral("directoryRetry"));
        // Retrying is a full new run, with its own number.
        connect(retry, &QAbstractButton::clicked, this, &TovelRelationshipDirectoryDestination::open);
        stack->addWidget(retry, 0, Qt::AlignHCenter);
    } else {
        panel->setObjectName(QStringLiteral("directoryOpening"));
        QProgressBar *bar = busyBar(panel);
        bar->setFixedSize(120, 6);
        stack->addWidget(bar, 0, Qt::AlignHCenter);
        stack->addWidget(themedLabel(QString::fromUtf8(kOpeningText), interFont(12),
                                     palette::entry(palette::Name::textSecondary), panel, QStringLiteral("openingLine")),
                         0, Qt::AlignHCenter);
    }
    stack->addStretch(1);
    m_content = panel;
    m_body->addWidget(panel, 1);
}

// Escape does the same as the Back button; other keys go on to the base class.
void TovelRelationshipDirectoryDestination::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        leave();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Only calls the callback; without one, Back and Escape do nothing, and the widget never closes
// itself.
void TovelRelationshipDirectoryDestination::leave()
{
    if (m_back)
        m_back();
}

} // namespace orvo
