// The two pickers over the seating editor, by the mouse and from the keys:
// a click on a seat's name seats the guest on that seat; Down from the
// search walks the list, Return picks, Tab runs through the card, and the
// keys go back where the picker was opened from when it closes.

#include "events/seating_guests/SeatingEditorKeysFixture.h"
#include "events/views/EventsViewsTestSupport.h"
#include "events/seating/SeatingDemoDinner.h"

#include "events/seating/SeatingGeometry.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "events/views/seating/guests/SeatingSeatPickerModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTransform>

namespace orvo::test {
namespace {

using namespace seating;

void seatingGuestClickCentre(QWidget *widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

class SeatingPickerKeysTest : public SeatingEditorKeysTest
{
protected:
    void SetUp() override
    {
        SeatingEditorKeysTest::SetUp();
        openEditor(false);
    }

    QString focusedText() const
    {
        auto *text = dynamic_cast<SeatingGuestText *>(QApplication::focusWidget());
        return text ? text->text() : QStringLiteral("<not a list entry>");
    }

    // Ben's seat picker, opened by Return on his name.
    SeatingSeatPickerModal *openBensPicker()
    {
        QWidget *ben = sidebarName(QStringLiteral("Choose a seat for Ben Okri"));
        if (!ben)
            return nullptr;
        ben->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ben, Qt::Key_Return);
        return view->guestOverlays().seatPicker();
    }
};

// A picker opened by a click on a guest's name while another guest's name
// held the keys: closed by Escape or its cancel, the keys go to the guest
// it was opened for, not back to the neighbour.
TEST_F(SeatingPickerKeysTest, APickerOpenedByAClickGivesTheKeysToItsOwnGuest)
{
    const QString ben = QStringLiteral("Choose a seat for Ben Okri");
    QWidget *other = nullptr;
    for (auto *text : view->guestSidebar()->findChildren<SeatingGuestText *>(QStringLiteral("seatingGuestName"))) {
        if (text->isVisible() && text->accessibleName() != ben && text->accessibleName().startsWith(QLatin1String("Choose a seat for ")))
            other = text;
    }
    ASSERT_TRUE(other) << "a second unseated guest";
    const std::pair<const char *, std::function<void(SeatingSeatPickerModal &)>> closes[] = {
        {"Escape", [](SeatingSeatPickerModal &picker) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : picker.searchField(), Qt::Key_Escape); }},
        {"cancel", [](SeatingSeatPickerModal &picker) { picker.cancelButton()->click(); }},
    };
    for (const auto &[what, close] : closes) {
        SCOPED_TRACE(what);
        other->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
        seatingGuestClickCentre(sidebarName(ben));
        SeatingSeatPickerModal *picker = view->guestOverlays().seatPicker();
        ASSERT_TRUE(picker);
        close(*picker);
        EXPECT_FALSE(guests->seatPickerGuest());
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget() == sidebarName(ben); }))
            << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
    }
}

// The walk's fault: a click on the first seat's name seated the guest on
// the seat below it, as the row below lay over the name.
TEST_F(SeatingPickerKeysTest, AClickOnASeatsNameSeatsTheGuestOnThatSeat)
{
    seatingGuestClickCentre(sidebarName(QStringLiteral("Choose a seat for Ben Okri")));
    SeatingSeatPickerModal *picker = view->guestOverlays().seatPicker();
    ASSERT_TRUE(picker);
    QCoreApplication::processEvents();
    const QList<SeatingGuestText *> names = picker->findChildren<SeatingGuestText *>(QStringLiteral("seatingPickerSeat"));
    ASSERT_GE(names.size(), 2);
    for (SeatingGuestText *name : names) {
        // The widget a click at the name's centre reaches is the name itself.
        const QPoint at = name->mapTo(picker, name->rect().center());
        EXPECT_EQ(picker->childAt(at), name) << name->text().toStdString();
    }
    SeatingGuestText *first = names.first();
    ASSERT_EQ(first->text(), QStringLiteral("T1-3"));
    QWidget *hit = picker->childAt(first->mapTo(picker, first->rect().center()));
    ASSERT_TRUE(hit);
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(picker, first->mapTo(picker, first->rect().center())));
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[2]).has_value(); }));
    EXPECT_EQ(seatedOn(seatIds[2]), QStringLiteral("Ben Okri"));
    EXPECT_FALSE(seatedOn(seatIds[3])) << "the seat below stays free";
}

TEST_F(SeatingPickerKeysTest, TheSeatPickerIsWalkedAndPickedFromTheKeys)
{
    SeatingSeatPickerModal *picker = openBensPicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->searchField()->hasFocus());

    // Down from the search into the list, Up/Down through it, Up back out.
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    EXPECT_EQ(focusedText(), QStringLiteral("T1-3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedText(), QStringLiteral("T1-4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focusedText(), QStringLiteral("T1-3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(picker->searchField()->hasFocus());

    // Tab: from the search through each seat to cancel.
    QStringList stops;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *at = QApplication::focusWidget();
        stops.append(at == picker->cancelButton()      ? QStringLiteral("cancel")
                     : at == picker->searchField() ? QStringLiteral("search")
                                                   : focusedText());
    }
    EXPECT_EQ(stops, (QStringList{"T1-3", "T1-4", "T1-5", "T1-6", "cancel"}));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(picker->searchField()->hasFocus()) << "Shift+Tab goes back the same way";

    // Closed, the keys are back on the name that opened it.
    QTest::keyClick(picker->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(guests->seatPickerGuest());
    EXPECT_EQ(QApplication::focusWidget(), sidebarName(QStringLiteral("Choose a seat for Ben Okri")));

    // A companion shares the guest id of the legacy guest they came with:
    // the keys go back to the companion's own name, not to that guest's.
    QWidget *companion = sidebarName(QStringLiteral("Choose a seat for Cleo's Guest"));
    ASSERT_TRUE(companion);
    companion->setFocus(Qt::TabFocusReason);
    QTest::keyClick(companion, Qt::Key_Return);
    ASSERT_TRUE(view->guestOverlays().seatPicker());
    QTest::keyClick(view->guestOverlays().seatPicker()->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(guests->seatPickerGuest());
    EXPECT_EQ(QApplication::focusWidget(), sidebarName(QStringLiteral("Choose a seat for Cleo's Guest")));

    // Return in the search picks its only match; the keys follow Ben to his
    // name among the seated.
    picker = openBensPicker();
    ASSERT_TRUE(picker);
    QTest::keyClicks(picker->searchField(), QStringLiteral("t1-5"));
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_FALSE(guests->seatPickerGuest());
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[4]) == QStringLiteral("Ben Okri"); }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget() == sidebarName(QStringLiteral("Open Ben Okri")); }))
        << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

TEST_F(SeatingPickerKeysTest, TheAssignGuestPickerIsWalkedAndPickedFromTheKeys)
{
    SeatingCanvas *canvas = view->canvas();
    const SeatingElement table = view->model().elements().first();
    const QList<SeatingSeat> seats = table.seats.value_or(QList<SeatingSeat>());
    const QPointF scene = QTransform()
                              .translate(elementCentre(table).x(), elementCentre(table).y())
                              .rotate(elementRotation(table))
                              .map(seatCentres(table, false).at(2));
    ASSERT_EQ(seats.at(2).id, seatIds[2]);
    // The fit scrolls in an animation: clicked until the seat is under it.
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, canvas->mapFromScene(scene));
        return view->guestOverlays().assignModal() != nullptr;
    }));
    SeatingAssignGuestModal *modal = view->guestOverlays().assignModal();
    ASSERT_TRUE(modal);
    ASSERT_TRUE(modal->searchField()->hasFocus());

    // Return in the search is no choice: it neither seats the first match
    // nor closes the card (a stray key would otherwise seat someone).
    QTest::keyClicks(modal->searchField(), QStringLiteral("ada"));
    QTest::keyClick(modal->searchField(), Qt::Key_Return);
    EXPECT_EQ(guests->assignModalSeatId(), std::optional<QUuid>(seatIds[2]));
    EXPECT_EQ(view->guestOverlays().assignModal(), modal);
    EXPECT_TRUE(modal->searchField()->hasFocus());
    modal->searchField()->clear();

    QTest::keyClick(modal->searchField(), Qt::Key_Down);
    EXPECT_EQ(focusedText(), QStringLiteral("ADA LOVELACE"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedText(), QStringLiteral("BEN OKRI"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(modal->searchField()->hasFocus());
    QTest::keyClick(modal->searchField(), Qt::Key_Tab);
    EXPECT_EQ(focusedText(), QStringLiteral("ADA LOVELACE")) << "Tab reaches the list before cancel";

    // Return on an entry assigns it; the keys go back to the canvas.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(guests->assignModalSeatId());
    EXPECT_EQ(QApplication::focusWidget(), canvas);
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[2]) == QStringLiteral("Ben Okri"); }));
}

} // namespace
} // namespace orvo::test
