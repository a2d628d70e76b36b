// The Shoot panel and its journal as rows of the shared tables: a refresh
// that changes nothing changes nothing on screen (focus and scroll stay),
// and a saved shoot change that cannot be read or written locks no screen.
#include "SharedShootsFixture.h"

#include "support/SavedInputTable.h"
#include "support/ScreenRefresh.h"
#include "support/SheetGateFlip.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "publishing/shoots/views/SharedShootCards.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "publishing/shoots/views/SharedShootPanel.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace orvo::test {
namespace {

class SharedShootTablesTest : public SharedShootsTest
{
protected:
    void TearDown() override
    {
        closeScreen();
        standIn.releaseSuspended();
        SharedShootsTest::TearDown();
    }

    // The panel in a window of its own, inside a scroll area as the Story sheet holds it.
    void showPanel(int height)
    {
        closeScreen();
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(window.get());
        scroll->setWidgetResizable(true);
        panel = new SharedShootPanel(*store, EditorialStory{});
        scroll->setWidget(panel);
        column->addWidget(scroll);
        window->resize(560, height);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    void closeScreen()
    {
        panel = nullptr;
        scroll = nullptr;
        window.reset();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList shownTexts(QWidget &screen)
    {
        QStringList out;
        for (const SharedShootCards *cards : screen.findChildren<SharedShootCards *>())
            if (cards->isVisibleTo(&screen))
                out += cards->texts();
        return out;
    }
    // The title field of the open editor.
    QLineEdit *titleField() const
    {
        SharedShootEditor *editor = panel ? panel->editor() : nullptr;
        return editor ? editor->findChild<QLineEdit *>(QStringLiteral("shootTitle")) : nullptr;
    }
    bool editorGone() const
    {
        return waitUntil([&] { return !panel || !panel->editor(); }, std::chrono::seconds(2));
    }
    // The panel's discard of an unreadable change, in the newest strip.
    OrvoCompactButton *discardButton() const
    {
        const QList<QWidget *> strips = panel ? panel->findChildren<QWidget *>(QStringLiteral("shootPending")) : QList<QWidget *>();
        for (QWidget *strip : strips)
            if (strip->isVisibleTo(panel))
                for (OrvoCompactButton *button : strip->findChildren<OrvoCompactButton *>())
                    if (button->text() == QLatin1String("[ DISCARD ]"))
                        return button;
        return nullptr;
    }

    std::unique_ptr<QWidget> window;
    QScrollArea *scroll = nullptr;
    SharedShootPanel *panel = nullptr;
};

TEST_F(SharedShootTablesTest, ARefreshChangingNothingLeavesThePanelAlone)
{
    const QUuid other = QUuid::createUuid();
    QJsonObject day = localbackend::SharedShootsStandIn::newDay({}, "Cliffs", "2027-03-18", "Europe/Paris", "proposed");
    QJsonObject second = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-19", "Europe/Paris", "proposed");
    data->addShoot(lowerUuidText(kShootsStory), shootJson(other, "Cliffs", {day, second}));
    runScreenRefreshRow({
        "ShootPanel",
        [&]() -> QWidget * {
            bind();
            showPanel(320);
            return window.get();
        },
        [&](QWidget &) {
            SharedShootCards *cards = panel->cards();
            EXPECT_TRUE(cards);
            if (cards)
                cards->focusTarget(cards->targetsOf(SharedShootCards::Kind::addPerson).first(), Qt::TabFocusReason);
            scroll->verticalScrollBar()->setValue(60);
            return ScreenWork{nullptr, nullptr, scroll, {}};
        },
        [&] { ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes)); },
        [&] {
            localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(other))->insert("title", "Cliffs & coves");
            ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
        },
        [&] {
            SharedShootForm details;
            details.title = QStringLiteral("Dunes at dawn");
            EXPECT_TRUE(mutate(QStringLiteral("edit"), payloadOf(QStringLiteral("edit"), details, false)));
        },
        [](QWidget &screen) { return shownTexts(screen).contains(QStringLiteral("Cliffs & coves")); },
        [](QWidget &screen) { return shownTexts(screen).contains(QStringLiteral("Dunes at dawn")); },
    });
    SharedShootCards *cards = panel->cards();
    ASSERT_TRUE(cards);
    ASSERT_TRUE(cards->focusedTarget());
    const SharedShootCards::Target &focused = cards->targets().at(*cards->focusedTarget());
    EXPECT_EQ(focused.kind, SharedShootCards::Kind::addPerson) << "the keyboard stays on the same button";
    EXPECT_EQ(cards->workspace().shoots.at(focused.shoot).id, kShootsShoot);
}

// The editor adding a person to a day: its Story team rows and the search
// field outlive a read that changes nothing; a new team member and the
// operator's own removal of one from the day show in place.
TEST_F(SharedShootTablesTest, ARefreshChangingNothingLeavesTheEditorAlone)
{
    const QJsonObject onDay{{"id", "9e000000-0000-4000-8000-0000000000fb"}, {"candidate_id", lowerUuidText(kShootsCandidate)},
                            {"role_key", "stylist"}, {"name", "Di Lane"}, {"available", true}, {"revision", 1},
                            {"contact_id", QJsonValue::Null}, {"member_id", QJsonValue::Null}};
    QJsonObject &stored = *localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsShoot));
    QJsonArray days = stored.value("days").toArray();
    QJsonObject first = days.first().toObject();
    first.insert("people", QJsonArray{onDay});
    days.replace(0, first);
    stored.insert("days", days);
    data->candidates[lowerUuidText(kShootsStory)].append(
        QJsonObject{{"id", "ca000000-0000-4000-8000-0000000000f2"}, {"role_key", "photographer"},
                    {"identity", QJsonObject{{"state", "available"}, {"name", "Ana Ruiz"}}}});
    const auto rowNamed = [](QWidget &screen, const QString &name) {
        for (const QAbstractButton *row : screen.findChildren<QAbstractButton *>(QStringLiteral("shootChoiceRow")))
            if (row->isVisibleTo(&screen) && row->accessibleName() == name)
                return true;
        return false;
    };
    runScreenRefreshRow({
        "ShootEditor",
        [&]() -> QWidget * {
            bind();
            showPanel(600);
            panel->openEditor(QStringLiteral("participant_add"), shoot(), day());
            waitUntil([&] { return panel->editor() != nullptr; }, kStandInFinishes);
            return panel->editor();
        },
        [&](QWidget &screen) {
            auto *search = screen.findChild<QLineEdit *>(QStringLiteral("shootPersonSearch"));
            EXPECT_TRUE(search);
            if (search) {
                search->setText(QStringLiteral("Dunes crew"));
                selectInLineEdit(*search, 2, 4);
            }
            return ScreenWork{search, nullptr, screen.findChild<QScrollArea *>(QStringLiteral("shootEditorScroll")), {}};
        },
        [&] { ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes)); },
        [&] {
            data->candidates[lowerUuidText(kShootsStory)].append(
                QJsonObject{{"id", "ca000000-0000-4000-8000-0000000000f3"}, {"role_key", "stylist"},
                            {"identity", QJsonObject{{"state", "available"}, {"name", "Noor & Sam"}}}});
            ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
        },
        [&] {
            EXPECT_TRUE(mutate(QStringLiteral("participant_remove"),
                               shootRemovePayload(shoot(), day(), day().people.first())));
        },
        [&](QWidget &screen) { return rowNamed(screen, QStringLiteral("Noor & Sam")); },
        [&](QWidget &screen) { return rowNamed(screen, QStringLiteral("Di Lane")); },
    });
}

class SharedShootSavedInputTest : public SharedShootTablesTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<SharedShootSavedInputTest>> &rows();

protected:
    // The panel over a store that reads its journal afresh, its edit of the
    // shoot's details open unless the store takes no change now.
    void openEditor()
    {
        closeScreen();
        standIn.releaseSuspended();
        store->setContext(std::nullopt);
        bind();
        showPanel(600);
        if (!store->canEdit())
            return;
        panel->openEditor(QStringLiteral("edit"), shoot(), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return titleField() != nullptr; }, kStandInFinishes));
    }
};

const std::vector<SavedInputRowEntry<SharedShootSavedInputTest>> &SharedShootSavedInputTest::rows()
{
    static const std::vector<SavedInputRowEntry<SharedShootSavedInputTest>> table{
        {"ShootDetails", [](SharedShootSavedInputTest &t) {
             SavedInputRow row;
             row.keychain = &t.runs.keychain;
             row.seed = [&t](const QByteArray &bytes) {
                 // As an earlier run left it: nothing of this run is out.
                 t.closeScreen();
                 t.standIn.releaseSuspended();
                 ASSERT_TRUE(waitUntil([&] { return !t.store->busy(); }, kStandInFinishes));
                 t.store->setContext(std::nullopt);
                 t.runs.keychain.setItem(EditorialJournal::service(), t.scope(), bytes);
             };
             row.saved = [&t] { return t.runs.keychain.item(EditorialJournal::service(), t.scope()).has_value(); };
             row.open = [&t] { t.openEditor(); };
             row.typeAndProtect = [&t](const QString &text) {
                 // No editor opens while the store takes no change.
                 QLineEdit *title = t.titleField();
                 if (!title && !t.store->canEdit())
                     return;
                 ASSERT_NE(title, nullptr);
                 // The send is held, so what the keychain kept is what is read.
                 t.standIn.suspendNext(QStringLiteral("orvo_tovel_mutate_shoot"));
                 const qsizetype held = t.standIn.suspendedRequests().size();
                 typeIntoLineEdit(*title, text);
                 auto *save = t.panel->editor()->findChild<DeskButtonChrome *>(QStringLiteral("shootEditorSave"));
                 ASSERT_NE(save, nullptr);
                 ASSERT_TRUE(save->isEnabled());
                 QSignalSpy answered(t.store.get(), &WorkspaceStore::changed);
                 save->click();
                 ASSERT_TRUE(waitUntil([&] {
                     return t.standIn.suspendedRequests().size() > held
                            || (!answered.isEmpty() && t.store->notice() && !t.store->busy());
                 }, kStandInFinishes)) << "protected and sent, or said why not";
             };
             row.field = [&t] { return t.titleField() ? t.titleField()->text() : QString(); };
             row.notice = [&t] { return t.store->notice(); };
             row.otherSettles = [&t] { ASSERT_NO_THROW(await(t.store->refresh(), kStandInFinishes)); };
             row.leave = {
                 {"close", [&t] {
                      if (!t.panel->editor())
                          return true;
                      t.panel->editor()->requestClose();
                      // Typed input asks before it goes.
                      if (t.panel->editor() && t.panel->editor()->discardAsked())
                          if (auto *ask = t.panel->editor()->findChild<OrvoConfirmation *>())
                              emit ask->confirmed();
                      return t.editorGone();
                  }},
                 {"Escape", [&t] {
                      if (!t.titleField())
                          return !t.panel->editor();
                      QTest::keyClick(t.titleField(), Qt::Key_Escape);
                      if (t.panel->editor() && t.panel->editor()->discardAsked())
                          if (auto *ask = t.panel->editor()->findChild<OrvoConfirmation *>())
                              emit ask->confirmed();
                      return t.editorGone();
                  }},
             };
             row.offersDiscard = [&t] { return t.store->unreadableJournal() && t.discardButton() != nullptr; };
             row.askDiscard = [&t] {
                 OrvoCompactButton *discard = t.discardButton();
                 if (!discard)
                     return false;
                 discard->click();
                 auto *confirmation = t.panel->findChild<OrvoConfirmation *>();
                 return confirmation && confirmation->isPresented();
             };
             row.confirmDiscard = [&t] {
                 if (auto *confirmation = t.panel->findChild<OrvoConfirmation *>())
                     emit confirmation->confirmed();
                 waitUntil([&] { return !t.store->unreadableJournal(); }, kStandInFinishes);
                 QApplication::processEvents();
             };
             return row;
         }},
    };
    return table;
}

TEST_P(SharedShootSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Shoots, SharedShootSavedInputTest, savedInputCases(SharedShootSavedInputTest::rows()),
                         savedInputCaseName(SharedShootSavedInputTest::rows()));

} // namespace
} // namespace orvo::test
