// The area under a Story's collection (what the store does, its notice, the
// unfinished change and its buttons, the files refused) and Recently deleted.
#include "publishing/references/views/EditorialMoodboardView.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "platform/json/IsoDateTime.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

using namespace moodboard_parts;

namespace {

// The pending change's buttons that act on it, off unless the console may write.
const char *const kActingButtons[] = {"continuePending", "chooseOriginal", "cancelUpload", "cancelRemaining"};

} // namespace

// place() compares this key and leaves the area standing while it is unchanged, so each store
// value that pendingArea() draws from has to go in here. A text shown below but left out of the
// key would stay stale until something else changed. Whether the buttons may act is left out on
// purpose: syncStatus() sets that in place.
QString EditorialMoodboardView::statusKey() const
{
    const EditorialMoodboardState &state = *m_state;
    // The progress text counts only while busy, as it is not drawn otherwise. Problems are joined
    // with a separator character, so the lists {"a", "b"} and {"ab"} give different keys.
    QStringList key{QString::number(state.busy()), state.busy() ? state.progress() : QString(),
                    state.notice().value_or(QString()), QString::number(state.unreadableJournal()),
                    state.uploadProblems().join(QChar(0x1e))};
    // The operation id tells two changes in a row apart, even when both upload a file of the same
    // name.
    if (const std::optional<EditorialAssetPending> &pending = state.pending()) {
        key << QStringLiteral("pending") << pending->operationId.toString()
            << (pending->upload ? pending->upload->input.originalName : QString())
            << QString::number(pending->remaining ? pending->remaining->size() : 0)
            << QString::number(state.needsSource());
    } else {
        // Reports are drawn only when no change is pending, so they enter the key under the same
        // condition.
        key << state.uploadReports().join(QChar(0x1e));
    }
    // With nothing to show this still gives text, such as "0|||0||". That matters because place()
    // takes an empty key as a request to build every time.
    return key.join(QLatin1Char('|'));
}

// Builds the whole area anew from the store and returns null when there is nothing to say, for
// which place() puts in a hidden widget. The buttons come out with no write state set; rebuild()
// calls syncStatus() straight after to set it.
QWidget *EditorialMoodboardView::pendingArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("moodboardStatus"));
    QVBoxLayout *rows = column(area, 10);
    const EditorialMoodboardState &state = *m_state;
    if (state.busy()) {
        auto *working = new QHBoxLayout();
        working->setSpacing(8);
        QProgressBar *bar = busyBar(area);
        bar->setFixedSize(60, 6);
        working->addWidget(bar, 0, Qt::AlignVCenter);
        working->addWidget(themedLabel(state.progress(), interFont(12), muted(), area, QStringLiteral("moodboardProgress")));
        working->addStretch(1);
        rows->addLayout(working);
    }
    if (state.notice()) {
        QLabel *notice = themedLabel(*state.notice(), interFont(12), muted(), area, QStringLiteral("moodboardNotice"));
        // QLabel guesses at rich text by default. Plain text makes a name such as
        // "<b>cover</b>.png" show as typed.
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        rows->addWidget(notice);
    }
    // The name becomes the object name by which syncStatus() finds the button, so it has to match
    // the entry in kActingButtons. The area owns the button, and both go when the slot is
    // replaced.
    const auto button = [this, area](const char *name, const QString &caption, std::function<void()> action) {
        auto *made = new OrvoCompactButton(caption, OrvoCompactButton::Kind::secondary, area);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QAbstractButton::clicked, this, std::move(action));
        return made;
    };
    // The unfinished change, while nothing runs.
    if (const std::optional<EditorialAssetPending> &pending = state.pending(); pending && !state.busy()) {
        if (pending->upload) {
            QLabel *name = themedLabel(pending->upload->input.originalName, interFont(12, FontWeight::Medium), ink(),
                                       area, QStringLiteral("pendingSummary"));
            name->setTextFormat(Qt::PlainText);
            name->setWordWrap(true);
            rows->addWidget(name);
        }
        // Files queued behind the current one decide the captions. With 0 left there is a single
        // "[ CANCEL UPLOAD ]"; with 3 left the area says "3 more selected" and offers "[ SKIP FILE
        // ]" beside "[ CANCEL REMAINING ]".
        const qsizetype more = pending->remaining ? pending->remaining->size() : 0;
        if (more > 0)
            rows->addWidget(themedLabel(QLocale().toString(more) + QStringLiteral(" more selected"), interFont(11),
                                        muted(), area, QStringLiteral("pendingMore")));
        auto *buttons = new QHBoxLayout();
        buttons->setSpacing(10);
        buttons->addWidget(button("continuePending", QStringLiteral("[ CONTINUE ]"), [this] {
            // Tested again at the click, since the button shows what was true at the last
            // syncStatus() and the store may have changed or gone since.
            if (m_state && controlsEnabled())
                start(this, m_state->drainPending());
        }));
        if (state.needsSource())
            buttons->addWidget(button("chooseOriginal", QStringLiteral("[ CHOOSE ORIGINAL ]"), [this] { reselect(); }));
        if (pending->upload) {
            buttons->addWidget(button("cancelUpload", more > 0 ? QStringLiteral("[ SKIP FILE ]") : QStringLiteral("[ CANCEL UPLOAD ]"),
                                      [this] {
                                          // The argument is what separates the two cancelling
                                          // buttons: false here, true for the one that covers the
                                          // remaining files.
                                          if (m_state && controlsEnabled())
                                              start(this, m_state->cancelUpload(false));
                                      }));
            if (more > 0)
                buttons->addWidget(button("cancelRemaining", QStringLiteral("[ CANCEL REMAINING ]"), [this] {
                    if (m_state && controlsEnabled())
                        start(this, m_state->cancelUpload(true));
                }));
        } else {
            // A folder change or reference action whose outcome the operator
            // knows may be dropped, behind a question.
            buttons->addWidget(button("discardPending", QStringLiteral("[ DISCARD ]"), [this] {
                // The store is asked to discard only once the question is confirmed. This button
                // is not in kActingButtons, so syncStatus() does not switch it with write access.
                confirmThen(QStringLiteral("Discard the saved change?"), QString(),
                            QStringLiteral("The unfinished change will not be sent."), QStringLiteral("[ DISCARD ]"),
                            [this] {
                                if (m_state)
                                    start(this, m_state->discardPending());
                            });
            }));
        }
        buttons->addStretch(1);
        rows->addLayout(buttons);
    } else if (!pending && state.unreadableJournal()) {
        // Here there is no pending change to continue or describe, so discarding is the one choice
        // offered. The object name is the same as above, which cannot clash because the two
        // branches exclude each other.
        auto *buttons = new QHBoxLayout();
        buttons->addWidget(button("discardPending", QStringLiteral("[ DISCARD ]"), [this] {
            confirmThen(QStringLiteral("Discard the saved change?"), QString(),
                        QStringLiteral("A change saved on this computer can no longer be read."),
                        QStringLiteral("[ DISCARD ]"), [this] {
                            if (m_state)
                                start(this, m_state->discardPending());
                        });
        }));
        buttons->addStretch(1);
        rows->addLayout(buttons);
    }
    // Refused files are listed whether or not a change is pending or running.
    for (const QString &line : state.uploadProblems()) {
        QLabel *problem = themedLabel(line, interFont(12), muted(), area, QStringLiteral("uploadProblem"));
        problem->setTextFormat(Qt::PlainText);
        problem->setWordWrap(true);
        rows->addWidget(problem);
    }
    if (!state.pending()) {
        for (const QString &line : state.uploadReports()) {
            // A line found in both lists is shown once, as a problem. With problems {"x"} and
            // reports {"x", "y"}, the loop adds only "y".
            if (state.uploadProblems().contains(line))
                continue;
            QLabel *report = themedLabel(line, interFont(12), muted(), area);
            report->setTextFormat(Qt::PlainText);
            rows->addWidget(report);
        }
    }
    // Every part above adds an item to this layout, so a count of zero means nothing was drawn.
    // The area was never shown or handed out and can be deleted at once.
    if (rows->count() == 0) {
        delete area;
        return nullptr;
    }
    return area;
}

// Runs after the status slot has been placed, on new and kept widgets alike, so a change in write
// access updates the buttons without rebuilding them. When the slot holds the empty widget, the
// search finds nothing.
void EditorialMoodboardView::syncStatus()
{
    QWidget *shown = m_column->itemAt(statusSlot)->widget();
    const bool enabled = controlsEnabled();
    // A reason is passed on only while the buttons are off. It may still be empty then, as
    // controlsEnabled() is also false when the store is not writable.
    const std::optional<QString> refusal = enabled ? std::nullopt : m_state->writeRefusal();
    for (const char *name : kActingButtons)
        for (QAbstractButton *button : shown->findChildren<QAbstractButton *>(QString::fromLatin1(name)))
            setWriteControlState(*button, enabled, refusal);
}

// One confirmation window serves every question, so its texts are set before it is presented. The
// action waits in m_confirmed: the constructor's connections run it on confirmation and drop it on
// cancel or dismissal. A later call replaces an action still waiting.
void EditorialMoodboardView::confirmThen(const QString &heading, const QString &name, const QString &line,
                                         const QString &button, std::function<void()> then)
{
    m_confirmation->setTitle(heading);
    m_confirmation->setMessage(name.isEmpty() ? line : name + QStringLiteral("\n\n") + line);
    m_confirmation->setConfirmLabel(button);
    m_confirmed = std::move(then);
    m_confirmation->setPresented(true);
}

// Builds the rows for content(). What they show has to be covered by contentKey(), or a change
// would not reach the screen. The restore buttons get their enabled state afterwards from
// syncContent().
QWidget *EditorialMoodboardView::recentlyDeleted(QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("recentlyDeleted"));
    QVBoxLayout *rows = column(area, 14);
    rows->addWidget(themedLabel(QStringLiteral("References can be restored for 30 days after deletion."),
                                interFont(12), muted(), area));
    const QList<EditorialAssetReference> deleted = m_state->recentlyDeleted();
    if (deleted.isEmpty())
        rows->addWidget(themedLabel(QStringLiteral("No recently deleted references."), interFont(13), muted(), area));
    for (const EditorialAssetReference &reference : deleted) {
        auto *row = new QHBoxLayout();
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(14);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(6);
        QLabel *name = themedLabel(reference.selectedVersion ? reference.selectedVersion->originalName
                                                             : QStringLiteral("Deleted reference"),
                                   interFont(13, FontWeight::Medium), ink(), area, QStringLiteral("deletedName"));
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        // Without a recovery time, or with one that cannot be parsed, the line is left out. The
        // time is shown in the computer's zone: 22:30 UTC reads 00:30 on the next day two hours
        // further east.
        if (const std::optional<QDateTime> until =
                reference.recoveryUntil ? parseIsoDateTime(*reference.recoveryUntil) : std::nullopt) {
            // The day in the locale's month names, the time to the minute.
            const QString when = QLocale().toString(until->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
            texts->addWidget(themedLabel(QStringLiteral("Restore before ") + when, interFont(11), muted(), area,
                                         QStringLiteral("deletedUntil")));
        }
        // This name stands when the reference has no folder, and also when its folder is no longer
        // in the store's list.
        QString origin = QStringLiteral("Main collection");
        for (const EditorialAssetFolder &folder : m_state->folders()) {
            if (reference.folderId == folder.id) {
                origin = folder.name;
                break;
            }
        }
        QLabel *from = themedLabel(origin, interFont(11), muted(), area, QStringLiteral("deletedOrigin"));
        from->setTextFormat(Qt::PlainText);
        texts->addWidget(from);
        row->addLayout(texts, 1);
        auto *restore = new OrvoCompactButton(QStringLiteral("[ RESTORE ]"), OrvoCompactButton::Kind::secondary, area);
        restore->setObjectName(QStringLiteral("restoreReference"));
        // Whether it may act follows the store in place.
        restore->setProperty("reference", reference.id);
        // The reference is captured by value because the list it comes from ends with this
        // function, while the button lives on. Editing rights are checked again at the click.
        connect(restore, &QAbstractButton::clicked, this, [this, reference] {
            if (m_state && m_state->canEdit())
                start(this, m_state->perform(EditorialAssetActionKind::recover, reference));
        });
        row->addWidget(restore, 0, Qt::AlignTop);
        rows->addLayout(row);
        rows->addWidget(themedDivider(area));
    }
    return area;
}

} // namespace orvo
