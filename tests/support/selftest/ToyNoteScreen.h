#pragma once

// A screen small enough to read whole, for the seeded walk's own tests: the
// stand-in's notes in a list, an editor, a save button that follows the
// workspace's gate, and a draft kept in the keychain while it is typed.
// Each rule the walk holds a screen to can be broken on purpose (Faults).

#include "ToyNote.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "appstate/AppState.h"
#include "backend/BackendFailureText.h"
#include "backend/TovelSessionGate.h"
#include "design/controls/DeskButtonChrome.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/BackendClient.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "workspace/WorkspaceWrites.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace orvo::test {

inline constexpr char kToyDraftService[] = "orvo-selftest.draft";

class ToyNoteScreen : public QWidget
{
public:
    // What the screen gets wrong on purpose.
    struct Faults
    {
        bool reloadDropsTheSelection = false;
        bool saveStaysOnWhenBlocked = false;
        bool draftOutlivesTheSignOut = false;
        // A save answered offers itself back as unfinished.
        bool offersASaveBack = false;
        // A summary of failures says neither why nor what is left.
        bool summaryWithoutWhy = false;
        // A refusal shows its own words, not the service's reason.
        bool refusalWithoutReason = false;
        // The editor and its save on a sheet over the list, where a save's
        // end is said.
        bool editsOnASheet = false;
        // ... and a refusal's reason said on the page under it.
        bool refusalUnderTheSheet = false;
        // The save off until a note is typed, saying so.
        bool offUntilTyped = false;
        // The save off with a right's sentence while the right is granted.
        bool offByAGrantedRight = false;
        // The sign-in screen over the window, and the selection gone under it.
        bool coverDropsTheSelection = false;
        // The screen's own sign-in cover, following the gate (for the walk's
        // comparison across it).
        bool cover = false;
    };

    ToyNoteScreen(const BackendClient &client, AppState &app, InMemoryKeychainStore &keychain, Faults faults)
        : m_client(client)
        , m_app(app)
        , m_keychain(keychain)
        , m_faults(faults)
    {
        auto *layout = new QVBoxLayout(this);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("notes"));
        m_editor = new QLineEdit(this);
        m_editor->setObjectName(QStringLiteral("noteText"));
        m_editor->setAccessibleName(QStringLiteral("Note"));
        m_save = new OrvoPrimaryButton(QStringLiteral("SAVE NOTE"), this);
        m_save->setObjectName(QStringLiteral("saveNote"));
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("noteStatus"));
        layout->addWidget(m_list);
        layout->addWidget(m_status);
        m_said = m_status;
        if (m_faults.editsOnASheet || m_faults.refusalUnderTheSheet) {
            m_sheet = new QWidget(this, Qt::Window);
            m_sheet->setObjectName(QStringLiteral("noteSheet"));
            auto *sheetLayout = new QVBoxLayout(m_sheet);
            sheetLayout->addWidget(m_editor);
            sheetLayout->addWidget(m_save);
            m_said = new QLabel(m_sheet);
            m_said->setObjectName(QStringLiteral("sheetStatus"));
            sheetLayout->addWidget(m_said);
        } else {
            layout->insertWidget(1, m_editor);
            layout->insertWidget(2, m_save);
        }
        if (m_faults.cover || m_faults.coverDropsTheSelection) {
            m_cover = new QWidget(this);
            m_cover->setObjectName(QStringLiteral("signInAgain"));
            m_cover->hide();
        }
        connect(m_save, &QAbstractButton::clicked, this, [this] { m_app.runDetached(save()); });
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) { m_app.runDetached(keepDraft(text)); });
        connect(m_editor, &QLineEdit::textChanged, this, [this] { followGate(); });
        followWorkspaceWrites(&m_app, this, [this] { followGate(); });
        connect(&m_app, &AppState::phaseChanged, this, [this] {
            followGate();
            const AppPhase::Kind phase = m_app.phase().kind;
            if ((phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated)
                && !m_faults.draftOutlivesTheSignOut) {
                m_signedOut = true;
                m_app.runDetached(dropDraft());
            }
        });
        followGate();
        resize(400, 300);
        show();
        if (m_sheet) {
            m_sheet->resize(300, 200);
            m_sheet->show();
        }
    }

    QCoro::Task<void> reload()
    {
        QJsonValue rows;
        try {
            QCoro::Task<QJsonValue> reading = m_client.rest().rpc(QString::fromLatin1(kToyList));
            rows = co_await std::move(reading);
        } catch (...) {
            co_return;
        }
        // The row the operator is on when the answer lands, not when it was asked.
        const QString current = m_list->currentItem() ? m_list->currentItem()->text() : QString();
        m_list->clear();
        for (const QJsonValue &row : rows.toArray())
            m_list->addItem(row.toObject().value("id").toString());
        if (!m_faults.reloadDropsTheSelection) {
            const QList<QListWidgetItem *> again = m_list->findItems(current, Qt::MatchExactly);
            if (!again.isEmpty())
                m_list->setCurrentItem(again.first());
        }
    }

    QCoro::Task<void> save()
    {
        if (workspaceWritesRefused(&m_app))
            co_return;
        const QString id = m_list->currentItem() ? m_list->currentItem()->text() : QStringLiteral("n1");
        QPointer<QLabel> status = m_said;
        QPointer<QLabel> page = m_status;
        try {
            QCoro::Task<QJsonValue> saving =
                m_client.rest().rpc(QString::fromLatin1(kToySave), {{"p_id", id}, {"p_text", m_editor->text()}});
            co_await std::move(saving);
            ++m_saved;
        } catch (const PostgrestError &e) {
            // A refusal says the reason its code names.
            const QString reason = backend_failure_text::forCode(e.code()).value_or(QStringLiteral("Not saved."));
            if (m_faults.refusalUnderTheSheet) {
                if (status)
                    status->setText(QStringLiteral("Not saved."));
                if (page)
                    page->setText(reason);
            } else if (status) {
                status->setText(m_faults.refusalWithoutReason ? QStringLiteral("Not saved.") : reason);
            }
            co_return;
        } catch (...) {
            if (status)
                status->setText(QStringLiteral("The save could not be confirmed. Check it before repeating the change."));
            co_return;
        }
        if (status)
            status->setText(m_faults.offersASaveBack ? QStringLiteral("An unfinished change is saved. Continue when you are ready.")
                                                     : QStringLiteral("Saved."));
        // Saved: the protected copy goes.
        QCoro::Task<void> dropping = dropDraft();
        co_await std::move(dropping);
    }

    // What a save of many notes says once some failed.
    void summarise()
    {
        m_status->setText(m_faults.summaryWithoutWhy
                              ? QStringLiteral("1 saved, 2 failed")
                              : QStringLiteral("1 saved, 2 failed: the notes are locked by their owner. Retry them once unlocked."));
    }

    QListWidget *list() const { return m_list; }
    QLineEdit *editor() const { return m_editor; }
    QAbstractButton *saveButton() const { return m_save; }
    int saved() const { return m_saved; }

private:
    void followGate()
    {
        if (m_cover) {
            const bool covered = m_app.sessionGate() == TovelSessionGate::signInRequired;
            if (covered && m_faults.coverDropsTheSelection)
                m_list->setCurrentRow(-1);
            m_cover->setGeometry(rect());
            m_cover->setVisible(covered);
            m_cover->raise();
        }
        const std::optional<WorkspaceWriteRefusal> refused = workspaceWriteRefusal(&m_app);
        if (!refused && m_faults.offByAGrantedRight) {
            m_save->setEnabled(false);
            m_save->setToolTip(QStringLiteral("Your role can read the notes but not change them."));
            return;
        }
        if (!refused && m_faults.offUntilTyped && m_editor->text().trimmed().isEmpty()) {
            m_save->setEnabled(false);
            m_save->setToolTip(QStringLiteral("Type a note to save it."));
            return;
        }
        m_save->setEnabled(!refused || m_faults.saveStaysOnWhenBlocked);
        m_save->setToolTip(refused ? workspaceWriteRefusalText(*refused) : QString());
    }

    QCoro::Task<void> keepDraft(QString text)
    {
        if (m_signedOut)
            co_return;
        QCoro::Task<KeychainResult> writing = m_keychain.write(QString::fromLatin1(kToyDraftService), QStringLiteral("n1"),
                                                               text.toUtf8());
        co_await std::move(writing);
    }

    QCoro::Task<void> dropDraft()
    {
        QCoro::Task<KeychainResult> removing = m_keychain.remove(QString::fromLatin1(kToyDraftService), QStringLiteral("n1"));
        co_await std::move(removing);
    }

    const BackendClient &m_client;
    AppState &m_app;
    InMemoryKeychainStore &m_keychain;
    Faults m_faults;
    QListWidget *m_list = nullptr;
    QLineEdit *m_editor = nullptr;
    QAbstractButton *m_save = nullptr;
    QLabel *m_status = nullptr;
    // Where a save's end is said: the page's status, or the sheet's.
    QLabel *m_said = nullptr;
    QWidget *m_sheet = nullptr;
    QWidget *m_cover = nullptr;
    bool m_signedOut = false;
    int m_saved = 0;
};

// The screen as a store of the walk.
class ToyNoteWalkStore final : public WalkStore
{
public:
    ToyNoteWalkStore(std::shared_ptr<ToyNotes> notes, ToyNoteScreen &screen)
        : m_notes(std::move(notes))
        , m_screen(screen)
    {
    }

    QString name() const override { return m_name; }
    // Another store's name walks other steps for the same seed.
    void rename(QString name) { m_name = std::move(name); }
    void open() override { await(m_screen.reload(), kStandInFinishes); }

    std::vector<WalkAction> operatorActions() override
    {
        return {
            {QStringLiteral("select"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 if (m_screen.list()->count() > 1)
                     m_screen.list()->setCurrentRow(1);
                 co_return;
             },
             {}},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_screen.reload(); }, {}},
            {QStringLiteral("type"),
             [this](WalkRandom &r) -> QCoro::Task<void> {
                 walkTypeIntoField(m_screen.editor(), walk_values::name(r));
                 co_return;
             },
             {}},
            {QStringLiteral("save"), [this](WalkRandom &) { return m_screen.save(); }, {}},
            {QStringLiteral("summarise"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 m_screen.summarise();
                 co_return;
             },
             {}},
            // The button pressed: the step ends once its save is made at
            // the stand-in, its answer still to come.
            {QStringLiteral("press"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 const int before = m_notes->saves;
                 if (!walkPress(m_screen.saveButton()))
                     co_return;
                 const QDeadlineTimer made(kStandInFinishes);
                 while (m_notes->saves == before && !made.hasExpired()) {
                     QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(5), CancelToken());
                     co_await std::move(turn);
                 }
             },
             {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {{QStringLiteral("rename"),
                 [this](WalkRandom &) -> QCoro::Task<void> {
                     colleagueSawTheSaveMade = m_notes->saves;
                     colleagueSawTheConsoleAnswered = m_screen.saved();
                     colleagueInside = insideOf() != nullptr;
                     m_notes->byId.insert(QStringLiteral("n2"), QStringLiteral("Renamed by a colleague"));
                     co_return;
                 },
                 {}}};
    }

    std::vector<WalkRequest> requests() override
    {
        return {{QStringLiteral("save"), StandIn::rpcMatch(QString::fromLatin1(kToySave))},
                {QStringLiteral("list"), StandIn::rpcMatch(QString::fromLatin1(kToyList)), false}};
    }

    QStringList keychainServices() const override { return {QString::fromLatin1(kToyDraftService)}; }
    QWidget *screen() override { return &m_screen; }

    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"),
                          [this](WalkRandom &) { return walkTypeSlowly(m_screen.editor(), QStringLiteral("A first draft")); },
                          {}};
    }

    void held(const WalkView &, WalkChecks &) override {}
    QCoro::Task<void> settle() override { return m_screen.reload(); }
    void settled(const WalkView &, WalkChecks &) override {}

    // What the colleague's rename saw as it ran.
    int colleagueSawTheSaveMade = -1;
    int colleagueSawTheConsoleAnswered = -1;
    bool colleagueInside = false;

private:
    std::shared_ptr<ToyNotes> m_notes;
    ToyNoteScreen &m_screen;
    QString m_name = QStringLiteral("toy-notes");
};

} // namespace orvo::test
