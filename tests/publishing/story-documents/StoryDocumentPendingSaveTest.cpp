// The document page's composers while their last save is unsettled: the
// composer's own issue or save is off and says why on itself, the page's
// check is the way on, and the button comes back once the check settles it,
// with the focus and caret of the field the operator was typing in.
#include "StoryDocumentsFixture.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"

#include "publishing/StandInRendering.h"

#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/screens/story-sheet/StoryDocumentComposers.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <ostream>
#include <string>

namespace orvo::test {
namespace {

const QUuid kPendingDay{QStringLiteral("da000000-0000-4000-8000-0000000000f1")};

struct PendingSaveCase
{
    const char *name;
    const char *kind;
    // The composer's issue or save on the page.
    QAbstractButton *(*primary)(QWidget *composer);
    // A field of it the operator types in.
    QLineEdit *(*field)(QWidget *composer);
    // What it says of its last save.
    QString (*status)(QWidget *composer);
    friend void PrintTo(const PendingSaveCase &c, std::ostream *out) { *out << c.name; }
};

QAbstractButton *letterIssue(QWidget *composer)
{
    auto *letter = qobject_cast<LetterComposer *>(composer);
    return letter ? letter->primaryButton() : nullptr;
}

QAbstractButton *sheetSave(QWidget *composer)
{
    auto *sheet = qobject_cast<CallSheetComposerView *>(composer);
    return sheet ? sheet->primaryButton() : nullptr;
}

QLineEdit *letterTitle(QWidget *composer)
{
    auto *letter = qobject_cast<LetterComposer *>(composer);
    LORLabeledField *field = letter ? letter->field(QStringLiteral("projectTitle")) : nullptr;
    return field ? field->field() : nullptr;
}

QString letterStatus(QWidget *composer)
{
    auto *letter = qobject_cast<LetterComposer *>(composer);
    return letter ? letter->statusText() : QString();
}

QString sheetStatus(QWidget *composer)
{
    auto *sheet = qobject_cast<CallSheetComposerView *>(composer);
    return sheet ? sheet->statusText() : QString();
}

QLineEdit *sheetTitle(QWidget *composer)
{
    auto *sheet = qobject_cast<CallSheetComposerView *>(composer);
    LORLabeledField *field = sheet ? sheet->field(QStringLiteral("Title")) : nullptr;
    return field ? field->field() : nullptr;
}

// The letters' and call sheets' own composers on the page, as the Story
// sheet makes them.
class StoryDocumentPendingSaveTest : public StoryDocumentsTest, public ::testing::WithParamInterface<PendingSaveCase>
{
protected:
    void SetUp() override
    {
        StoryDocumentsTest::SetUp();
        store.reset();
        sheetStore = std::make_unique<StoryDocumentCallSheets>(
            standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
        sheetStore->store().attach(&appState());
        letterStore = std::make_unique<StoryDocumentPublishingLetters>(client, keychain, [] { return docsTenantContext(); });
        letterStore->attach(&appState());
        letterStore->state().setService(standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
        real = std::make_unique<StoryDocumentState>(client, keychain, *letterStore, *sheetStore);
        real->attach(&appState());
        setStoryDay(kPendingDay, {{"schedule_timezone", "Europe/Lisbon"}});
        ASSERT_NO_THROW(await(real->bind(tenant(), kDocsActor, kDocsStory), kStandInFinishes));
    }
    void TearDown() override
    {
        window.reset();
        real.reset();
        letterStore.reset();
        sheetStore.reset();
        StoryDocumentsTest::TearDown();
    }

    std::unique_ptr<StoryDocumentCallSheets> sheetStore;
    std::unique_ptr<StoryDocumentPublishingLetters> letterStore;
    std::unique_ptr<StoryDocumentState> real;
    std::unique_ptr<QWidget> window;
};

TEST_P(StoryDocumentPendingSaveTest, ThePrimaryIsOffWithItsReasonUntilTheCheckSettlesTheSaveAndTheFieldHasItsFocusBack)
{
    const PendingSaveCase &c = GetParam();
    const bool letter = QLatin1String(c.kind) == QLatin1String("lor");
    SharedDocumentOrigin origin{kDocsStory, {}, {}, {}};
    if (!letter)
        origin.dayId = kPendingDay;
    ASSERT_NO_THROW(await(real->open(QString::fromLatin1(c.kind), origin, std::nullopt), kStandInFinishes));
    ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
    if (letter) {
        letterStore->state().editDraft([](LORDraft &draft) {
            draft.bearerName = QStringLiteral("Ines Paz");
            draft.bearerEmail = QStringLiteral("ines@example.org");
            draft.validUntil = QDateTime(QDate(2031, 6, 30), QTime(12, 0));
        });
    }
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    const auto context = [] { return std::optional<TenantContext>(docsTenantContext()); };
    auto *host = new StoryDocumentHost(*real, window.get(), storyLetterComposerMaker(&appState(), context),
                                       storySheetComposerMaker(&appState(), context));
    layout->addWidget(host);
    // Fields of the window outside the page: where a disabled composer's
    // focus may go, or the operator may take it.
    QLineEdit *outside[] = {new QLineEdit(window.get()), new QLineEdit(window.get())};
    for (QLineEdit *field : outside)
        layout->addWidget(field);
    window->resize(1100, 800);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QAbstractButton *primary = c.primary(host->composer());
    ASSERT_NE(primary, nullptr);
    ASSERT_TRUE(primary->isEnabled()) << primary->toolTip().toStdString();
    const QString ownTip = primary->toolTip();
    // The operator is in the title, the caret inside what is typed there.
    QLineEdit *title = c.field(host->composer());
    ASSERT_NE(title, nullptr);
    title->setFocus();
    title->setCursorPosition(2);
    ASSERT_TRUE(title->hasFocus());

    // The save's answer is lost: it stays pending until the operator checks it.
    const auto loseTheSave = [&] {
        const quint64 lost = standIn.addFault(rpc(StoryDocumentState::kSaveProcedure),
                                              localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                  503, QJsonObject{{"message", "unavailable"}})));
        primary->click();
        const bool pending = waitUntil([&] { return real->editor() && real->editor()->operation && !real->busy()
                                                    && !primary->text().contains(u'\u2026'); },
                                       kStandInFinishes);
        standIn.removeFault(lost);
        recoverIfNeeded();
        return pending;
    };
    ASSERT_TRUE(loseTheSave());
    const QString reason = QString::fromLatin1(StoryDocumentState::kPendingSaveText);
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_EQ(primary->toolTip(), reason) << "said on the button before the press";
    const qsizetype sent = calls(StoryDocumentState::kSaveProcedure);
    primary->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(StoryDocumentState::kSaveProcedure), sent) << "a press sends nothing";

    // The check does not find the save: the same save's retry is the way,
    // and the button stays off until the operator goes on editing.
    ASSERT_NO_THROW(await(real->checkSave(), kStandInFinishes));
    ASSERT_TRUE(real->checkedMissing()) << real->notice().value_or(QString()).toStdString();
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_EQ(primary->toolTip(), reason);
    real->keepEditing();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.primary(host->composer()), primary) << "the same composer";
    EXPECT_TRUE(primary->isEnabled());
    EXPECT_EQ(primary->toolTip(), ownTip);
    // Held back, the composer let the focus go; given back, the operator
    // types on where they were.
    EXPECT_TRUE(title->hasFocus()) << "focus is on "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_EQ(title->cursorPosition(), 2);

    // Held back again, the operator goes to a field outside the page: the
    // focus stays where they took it when the composer is given back.
    ASSERT_TRUE(loseTheSave());
    ASSERT_FALSE(title->isEnabled());
    QLineEdit *taken = QApplication::focusWidget() == outside[0] ? outside[1] : outside[0];
    taken->setFocus(Qt::MouseFocusReason);
    ASSERT_NO_THROW(await(real->checkSave(), kStandInFinishes));
    ASSERT_TRUE(real->checkedMissing()) << real->notice().value_or(QString()).toStdString();
    real->keepEditing();
    QCoreApplication::processEvents();
    EXPECT_TRUE(title->isEnabled());
    EXPECT_TRUE(taken->hasFocus()) << "the composer took back a focus the operator had moved";

    // Lost again, checked missing, and its retry from the page refused: the
    // composer says the refusal, not the lost answer it said before.
    ASSERT_TRUE(loseTheSave());
    ASSERT_NO_THROW(await(real->checkSave(), kStandInFinishes));
    ASSERT_TRUE(real->checkedMissing()) << real->notice().value_or(QString()).toStdString();
    refuse(StoryDocumentState::kSaveProcedure, 400, QStringLiteral("23514"), QStringLiteral("Refused for the test."));
    ASSERT_NO_THROW(await(real->retrySave(), kStandInFinishes));
    standIn.clearFaults();
    ASSERT_TRUE(real->editor() && !real->editor()->operation) << "the refusal ended the save";
    ASSERT_TRUE(real->notice());
    EXPECT_TRUE(waitUntil([&] { return c.status(host->composer()) == *real->notice(); }, kStandInFinishes))
        << "the composer says " << c.status(host->composer()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Composers, StoryDocumentPendingSaveTest,
                         ::testing::Values(PendingSaveCase{"Letter", "lor", letterIssue, letterTitle, letterStatus},
                                           PendingSaveCase{"CallSheet", "sheet", sheetSave, sheetTitle, sheetStatus}),
                         [](const ::testing::TestParamInfo<PendingSaveCase> &param) { return std::string(param.param.name); });

} // namespace
} // namespace orvo::test
