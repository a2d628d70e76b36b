#pragma once

// A screen small enough to read whole, for the seeded walk's own tests: the
// stand-in's notes in a list, an editor, a save button that follows the
// workspace's gate, and a draft kept in the keychain while it is typed.
// Each rule the walk holds a screen to can be broken on purpose (Faults).

#include "ToyNote.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "platform/backend/BackendClient.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "workspace/WorkspaceWrites.h"

#include <QDeadlineTimer>
#include <QJsonArray>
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
        layout->addWidget(m_list);
        layout->addWidget(m_editor);
        layout->addWidget(m_save);
        connect(m_save, &QAbstractButton::clicked, this, [this] { m_app.runDetached(save()); });
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) { m_app.runDetached(keepDraft(text)); });
        followWorkspaceWrites(&m_app, this, [this] { followGate(); });
        connect(&m_app, &AppState::phaseChanged, this, [this] {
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
        try {
            QCoro::Task<QJsonValue> saving =
                m_client.rest().rpc(QString::fromLatin1(kToySave), {{"p_id", id}, {"p_text", m_editor->text()}});
            co_await std::move(saving);
            ++m_saved;
        } catch (...) {
            co_return;
        }
        // Saved: the protected copy goes.
        QCoro::Task<void> dropping = dropDraft();
        co_await std::move(dropping);
    }

    QListWidget *list() const { return m_list; }
    QLineEdit *editor() const { return m_editor; }
    QAbstractButton *saveButton() const { return m_save; }
    int saved() const { return m_saved; }

private:
    void followGate()
    {
        const std::optional<WorkspaceWriteRefusal> refused = workspaceWriteRefusal(&m_app);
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

    QString name() const override { return QStringLiteral("toy-notes"); }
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
};

} // namespace orvo::test
