// The question a shared layout asks before a guest is seated takes the keys
// as a sheet does: Escape cancels, Return does what the button the keys are
// on does (CANCEL as it shows), and the keys go back where they were.

#include "events/seating_guests/SeatingEditorKeysFixture.h"
#include "events/seating/SeatingDemoDinner.h"

#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "events/views/seating/guests/SeatingSeatPickerModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace orvo::test {
namespace {

using namespace seating;

const QString kBensName = QStringLiteral("Choose a seat for Ben Okri");

class SeatingLiveQuestionKeysTest : public SeatingEditorKeysTest
{
protected:
    void SetUp() override
    {
        SeatingEditorKeysTest::SetUp();
        openEditor(true);
    }

    // Ben's picker from his name, T1-5 picked from its search: the question.
    SeatingLiveGuardDialog *askForBen()
    {
        QWidget *name = sidebarName(kBensName);
        if (!name)
            return nullptr;
        name->setFocus(Qt::TabFocusReason);
        QTest::keyClick(name, Qt::Key_Return);
        SeatingSeatPickerModal *picker = view->guestOverlays().seatPicker();
        if (!picker)
            return nullptr;
        QTest::keyClicks(picker->searchField(), QStringLiteral("t1-5"));
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        SeatingLiveGuardDialog *question = view->guestOverlays().liveGuardDialog();
        return question && question->isVisible() ? question : nullptr;
    }
};

TEST_F(SeatingLiveQuestionKeysTest, TheQuestionAnswersEscapeAndReturnAndGivesTheKeysBack)
{
    struct Case
    {
        const char *what;
        std::vector<Qt::Key> keys;
        bool seats;
        // Where the keys are once the question is gone.
        QString keysOn;
    };
    const Case cases[] = {
        {"Escape cancels", {Qt::Key_Escape}, false, kBensName},
        {"Return as it shows does CANCEL's part", {Qt::Key_Return}, false, kBensName},
        {"Return on PROCEED seats him", {Qt::Key_Tab, Qt::Key_Return}, true, QStringLiteral("Open Ben Okri")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SeatingLiveGuardDialog *question = askForBen();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->texts().title, QStringLiteral("Notify guest?"));
        ASSERT_TRUE(question->isAncestorOf(QApplication::focusWidget())) << "the question holds the keys";
        EXPECT_EQ(QApplication::focusWidget(), question->cancelButton()) << "the keys start on the safe answer";
        for (Qt::Key key : c.keys)
            QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(waitUntil([&] { return !guests->pendingLiveAction(); })) << "the question is answered";
        if (c.seats)
            EXPECT_TRUE(waitForChange([&] { return seatedOn(seatIds[4]) == QStringLiteral("Ben Okri"); }));
        else
            EXPECT_FALSE(seatedOn(seatIds[4]));
        EXPECT_TRUE(waitUntil([&] {
            QWidget *focused = QApplication::focusWidget();
            return focused && focused == sidebarName(c.keysOn);
        })) << "the keys are on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
    }
}

} // namespace
} // namespace orvo::test
