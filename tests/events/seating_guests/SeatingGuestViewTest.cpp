/*
 * Drives the seating editor's guest side on screen with clicks and key presses, and checks how the
 * models, the widgets and the keyboard focus answer. Each test first calls showEditor, which seats
 * the fixture's dinner, builds the editor over the fixture's store and points guests at the
 * editor's own guest side; view, guests and store are the state the steps then share. An action
 * goes in through a widget, its direct effect is checked at once, and a changed seat is waited
 * for, since seating ends later than the click. seatOnScreen turns a seat index into a click point
 * and needs the editor laid out with its scroll at rest.
 */
#include "events/seating_guests/SeatingGuestFixture.h"
#include "events/views/EventsViewsTestSupport.h"
#include "events/seating/SeatingDemoDinner.h"

#include "events/seating/SeatingGeometry.h"
#include "events/seating/SeatingLabels.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingDietaryTags.h"
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "events/views/seating/guests/SeatingSeatPickerModal.h"
#include "events/views/guestdetail/GuestDetailKit.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "support/GroundClicks.h"
#include "support/InkContrast.h"
#include "support/KeyboardChecks.h"
#include "events/service/EventsService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTransform>
#include <QLineEdit>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>

namespace orvo::test {
namespace {

using namespace seating;

// Clicks the middle of a widget. A null widget fails the test here and returns before the click,
// so a lookup's result can be passed in directly. The assertion leaves only this helper: the
// calling test runs on.
void seatingGuestClick(QWidget *widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The editor on screen over the fixture's dinner.
class SeatingGuestViewTest : public SeatingGuestTest
{
protected:
    // Order matters: the dinner is seated first, because the view is built from the selected event
    // and that optional is dereferenced on the spot. The assertions return from this method only,
    // not from the test that called it.
    void showEditor(bool shared)
    {
        seatDinner(shared);
        view = std::make_unique<SeatingEditorView>(*store, *store->selectedEvent);
        guests = &view->guests(); // the editor's own guest side, not the fixture's
        ASSERT_TRUE(showSeatingEditor(*view));
        // Points from seatOnScreen depend on the scroll position, so a click worked out while the
        // fit still scrolls would land beside its seat.
        QTest::qWait(400); // the fit's animated scroll
        ASSERT_TRUE(view->guestSidebar());
    }

    // The viewport point of a seat's chip (a round table: seats in list order).
    QPoint seatOnScreen(int index)
    {
        // Only the first element of the layout is looked at, so the seat asked for has to belong
        // to that table.
        const SeatingElement table = view->model().elements().first();
        const QList<SeatingSeat> seats = table.seats.value_or(QList<SeatingSeat>());
        qsizetype at = 0;
        while (at < seats.size() && seats[at].id != seatIds[index])
            ++at;
        // The centres come in the same order as the table's seat list, so the position found by id
        // picks the centre. They are measured from the middle of the unrotated table.
        const QPointF local = seatCentres(table, false).at(at);
        // QTransform applies the last call first: the point is turned about the table's middle and
        // then moved to the table's place. With a table centred on (1200, 900) and turned by 90
        // degrees, a seat at (100, 0) turns to (0, 100) and lands on (1200, 1000). Swapping the
        // two calls would swing the table's place round the scene's origin.
        const QPointF scene = QTransform()
                                  .translate(elementCentre(table).x(), elementCentre(table).y())
                                  .rotate(elementRotation(table))
                                  .map(local);
        // The result holds for the current zoom and scroll only, so ask for it anew right before
        // each click.
        return view->canvas()->mapFromScene(scene);
    }

    // A member of the derived class, so it is destroyed before the base fixture's members, among
    // them the store it was built over. The guests pointer set in showEditor is good only while
    // this view lives.
    std::unique_ptr<SeatingEditorView> view;
};

// A click on the seat text of a seated guest brings the seat into view:
// its element is selected, the canvas is centred on it and the seat pulses
// for a moment.
TEST_F(SeatingGuestViewTest, LocateSeatFromTheSidebarAndThePanel)
{
    showEditor(false);
    // Set after the fit has come to rest, so that the scroll expected below is worked out at a
    // known scale and not at the one the fit chose.
    view->model().setZoom(2.0);
    QCoreApplication::processEvents();
    const QSizeF viewport = QSizeF(view->canvas()->viewport()->size());
    // The scroll target is worked out from the size of the canvas, so the model has to know the
    // real viewport before the seat is located.
    EXPECT_EQ(view->model().canvasSize(), viewport);
    SeatingGuestText *seatText = seatingGuestTextIn(*view->guestSidebar(), QStringLiteral("seatingGuestSeat"),
                                                    QStringLiteral("\u2192 T1-1"));
    seatingGuestClick(seatText);
    EXPECT_EQ(view->model().selectedElementId(), tableId);
    EXPECT_EQ(view->canvas()->content().pulsingSeatId, seatIds[0]);
    // The scene point (1200, 900) at zoom 2 is (2400, 1800); half the viewport is taken off to
    // centre it, with the viewport counted as at least 800 by 500. For a viewport of 1000 by 400
    // that gives x = 2400 - 500 = 1900 and y = 1800 - 250 = 1550.
    const QPointF want(1200 * 2.0 - std::max(800.0, viewport.width()) / 2,
                       900 * 2.0 - std::max(500.0, viewport.height()) / 2);
    // The origin is compared in whole pixels: a viewport 1001 wide gives 1899.5, which rounds to
    // 1900. The wait gives the scroll time to arrive.
    ASSERT_TRUE(waitUntil([&] { return view->canvas()->scrollOrigin() == QPointF(std::round(want.x()), std::round(want.y())); },
                          std::chrono::milliseconds(2000)))
        << view->canvas()->scrollOrigin().x() << "," << view->canvas()->scrollOrigin().y();
    // Waiting the pulse out also clears the way for the second half, where a pulse must come from
    // the panel's button and not be left over from this click.
    EXPECT_TRUE(waitUntil([&] { return !view->canvas()->content().pulsingSeatId; }, std::chrono::milliseconds(2500)))
        << "the pulse ends after a moment";

    // From the guest panel: the panel closes first, then the seat is located.
    view->model().selectElement(std::nullopt);
    guests->setGuestDetailId(guestId(dan));
    QCoreApplication::processEvents();
    SeatingGuestDetailPanel *panel = view->guestOverlays().detailPanel();
    ASSERT_TRUE(panel);
    auto *locate = panel->findChild<QAbstractButton *>(QStringLiteral("seatingPanelLocate"));
    ASSERT_TRUE(locate);
    locate->click();
    // Nothing is waited for after the click, so the panel has to close and the seat has to be
    // located within the click itself.
    EXPECT_FALSE(guests->guestDetailId());
    EXPECT_FALSE(view->guestOverlays().detailScrim()->isVisible());
    // The selection was cleared before the panel was opened, so finding the table selected again
    // shows that this second click did it.
    EXPECT_EQ(view->model().selectedElementId(), tableId);
    EXPECT_EQ(view->canvas()->content().pulsingSeatId, seatIds[0]);
}

// Takes the sidebar through its life with one dinner of six guests, four without a seat and two
// seated: lists and counts, the search, opening a guest from either list, then collapsing and
// coming back. The steps build on each other, so the search must be empty and the panel closed
// again before the next part.
TEST_F(SeatingGuestViewTest, SidebarSearchesCountsAndOpensGuests)
{
    showEditor(false);
    SeatingGuestSidebar *sidebar = view->guestSidebar();
    EXPECT_EQ(sidebar->unassignedNames(),
              (QStringList{"ADA LOVELACE", "BEN OKRI", "CLEO LAINE", "CLEO'S GUEST"}));
    EXPECT_EQ(sidebar->assignedNames(), (QStringList{"DAN BROWN", "ORPHAN PLUS-ONE"}));
    EXPECT_EQ(view->textOf(QStringLiteral("seatingUnassignedCount")), QStringLiteral("4"));
    EXPECT_EQ(view->textOf(QStringLiteral("seatingAssignedCount")), QStringLiteral("2"));
    // isVisibleTo asks whether the button would show if the sidebar does, so the answer does not
    // depend on the windows above it.
    EXPECT_FALSE(sidebar->clearButton()->isVisibleTo(sidebar));

    // The filter is checked straight after the typing, without a wait, so the query has to follow
    // each key at once.
    QTest::keyClicks(sidebar->searchField(), QStringLiteral("CLEO"));
    EXPECT_EQ(guests->searchQuery(), QStringLiteral("CLEO"));
    EXPECT_EQ(sidebar->unassignedNames(), (QStringList{"CLEO LAINE", "CLEO'S GUEST"}));
    EXPECT_TRUE(sidebar->assignedNames().isEmpty());
    // The search matches neither seated guest, and the emptied list must say so with a label of
    // its own instead of leaving a gap.
    EXPECT_TRUE(sidebar->findChild<QLabel *>(QStringLiteral("seatingNoAssigned")));
    EXPECT_EQ(view->textOf(QStringLiteral("seatingUnassignedCount")), QStringLiteral("4")) << "counts ignore the search";
    EXPECT_TRUE(sidebar->clearButton()->isVisibleTo(sidebar));
    sidebar->clearButton()->click();
    EXPECT_TRUE(sidebar->searchField()->text().isEmpty());
    EXPECT_FALSE(sidebar->clearButton()->isVisibleTo(sidebar));
    // The full four are back, so the clear button has emptied the query behind the list as well as
    // the text in the field.
    EXPECT_EQ(sidebar->unassignedNames().size(), 4);

    // Anywhere on an unassigned row opens the guest; the panel reads UNASSIGNED.
    SeatingGuestText *kind = seatingGuestTextIn(*sidebar, QStringLiteral("seatingGuestKind"), QStringLiteral("LGC"));
    // The click goes to the kind text and not to the name, because a name in this list opens the
    // seat picker instead of the panel.
    seatingGuestClick(kind);
    EXPECT_EQ(guests->guestDetailId(), cleoId);
    SeatingGuestDetailPanel *panel = view->guestOverlays().detailPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->findChild<QLabel *>(QStringLiteral("seatingPanelUnassigned")));
    EXPECT_FALSE(panel->findChild<QAbstractButton *>(QStringLiteral("seatingPanelMove"))) << "no seat, no actions";
    // The key is sent to the editor itself, so closing the panel does not depend on the panel
    // holding the focus.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(guests->guestDetailId());

    // An assigned row opens only from its name.
    QWidget *row = seatingGuestTextIn(*sidebar, QStringLiteral("seatingGuestName"), QStringLiteral("DAN BROWN"))->parentWidget();
    // The click is handed to the row itself, at mid-height and 20 pixels right of its middle, so
    // the name's own handling is not involved.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2 + 20, row->height() / 2));
    EXPECT_FALSE(guests->guestDetailId());
    seatingGuestClick(seatingGuestTextIn(*sidebar, QStringLiteral("seatingGuestName"), QStringLiteral("DAN BROWN")));
    EXPECT_EQ(guests->guestDetailId(), guestId(dan));

    // Collapsing swaps the sidebar for its strip, the column sliding to the
    // strip's width; the strip brings it back.
    guests->closeGuestDetail();
    // The column outlives the sidebar inside it. Once collapsed, guestSidebar() is null, so the
    // sidebar pointer is not used past the click on the collapse button.
    QWidget *column = sidebar->parentWidget();
    // Remembered before collapsing: it is both the start of the slide and the width the column
    // must return to at the end.
    const int open = column->width();
    sidebar->collapseButton()->click();
    EXPECT_TRUE(store->isSeatingPanelCollapsed);
    EXPECT_FALSE(view->guestSidebar());
    auto *strip = view->findChild<QAbstractButton *>(QStringLiteral("seatingPanelTab"));
    ASSERT_TRUE(strip);
    // Looked up before any events are processed, while the slide has only begun, so both its ends
    // can be read without racing the animation.
    const auto *slide = view->findChild<QVariantAnimation *>(QStringLiteral("seatingPanelSlide"));
    ASSERT_TRUE(slide) << "the column slides, it does not jump";
    EXPECT_EQ(slide->startValue().toInt(), open);
    EXPECT_EQ(slide->endValue().toInt(), strip->width());
    EXPECT_TRUE(waitUntil([&] { return column->width() == strip->width(); }));
    strip->click();
    EXPECT_FALSE(store->isSeatingPanelCollapsed);
    EXPECT_TRUE(view->guestSidebar());
    EXPECT_TRUE(waitUntil([&] { return column->width() == open; }));
}

// The sidebar's search being typed keeps the keys while its clear button and
// the toolkit's zoom buttons (which take no focus from a click) are clicked;
// a click on the editor's ground still gives the editor the keys, which the
// sidebar's collapse button and the strip that brings it back leave there.
TEST_F(SeatingGuestViewTest, AClickOnAButtonLeavesTheKeysInTheSearchAndTheGroundTakesThem)
{
    showEditor(false);
    view->window()->activateWindow();
    // A widget has the keyboard focus only while its window is the active one; without this wait
    // the focus checks below would fail for reasons that have nothing to do with the buttons.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    QLineEdit *search = view->guestSidebar()->searchField();
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("CLEO"));
    ASSERT_TRUE(search->hasFocus());
    QTest::mouseClick(view->guestSidebar()->clearButton(), Qt::LeftButton);
    // Lets focus changes and redraws that were put off until the event loop take place, so the
    // check sees who holds the keys in the end.
    QCoreApplication::processEvents();
    EXPECT_TRUE(search->hasFocus()) << "the clear button gave the keys to " << keysHolder();
    EXPECT_TRUE(search->text().isEmpty());
    // Gives the field a text that must outlast the three zoom clicks; it is compared again after
    // the loop.
    QTest::keyClicks(search, QStringLiteral("BEN"));
    for (const char *name : {"tool:zoomIn", "tool:zoomOut", "tool:FIT"}) {
        // Looked up by name in each round, since a zoom step draws the toolkit again and a button
        // kept from an earlier round could be gone.
        auto *button = view->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(search->hasFocus()) << name << " gave the keys to " << keysHolder();
    }
    EXPECT_EQ(search->text(), QStringLiteral("BEN"));

    // A point where the page's own ground is bare. It is empty if there is no such place, and the
    // test stops there.
    const std::optional<QPoint> ground = pageGroundPoint(*view);
    ASSERT_TRUE(ground);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, *ground);
    EXPECT_TRUE(view->hasFocus()) << "a click on the editor's ground gave the keys to " << keysHolder();

    // The button goes away with the sidebar it stands in. Had the click given it the focus, the
    // keys would have passed on to some other widget instead of staying with the editor.
    QTest::mouseClick(view->guestSidebar()->collapseButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->hasFocus()) << "the collapse button gave the keys to " << keysHolder();
    auto *strip = view->findChild<QAbstractButton *>(QStringLiteral("seatingPanelTab"));
    ASSERT_TRUE(strip && strip->isVisible());
    QTest::mouseClick(strip, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->guestSidebar());
    EXPECT_TRUE(view->hasFocus()) << "the strip gave the keys to " << keysHolder();
}

// A zoom step pressed from the keyboard draws the toolkit again; the keys
// stay on the step's new drawing, so Space can press it again (they passed
// down the Tab chain to the next control before).
TEST_F(SeatingGuestViewTest, AZoomStepPressedFromTheKeyboardKeepsTheKeys)
{
    showEditor(false);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    for (const char *name : {"tool:zoomIn", "tool:zoomOut"}) {
        auto *button = view->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        // Gives the focus with the reason Tab would give, so the button is in the state a keyboard
        // user brings it to before Space presses it.
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus()) << name;
        // The percentage is found again for each reading, because the label is drawn anew together
        // with the buttons.
        const QString before = view->findChild<QAbstractButton *>(QStringLiteral("tool:zoomPercent"))->text();
        QTest::keyClick(button, Qt::Key_Space);
        QCoreApplication::processEvents();
        const QString after = view->findChild<QAbstractButton *>(QStringLiteral("tool:zoomPercent"))->text();
        EXPECT_NE(before, after) << name << " did not step the zoom";
        // The holder is compared by object name and not with the button pointer: the pressed
        // button may have been replaced by its new drawing, so the old pointer is not touched
        // after the key press.
        QWidget *holder = QApplication::focusWidget();
        EXPECT_TRUE(holder && holder->objectName() == QLatin1String(name) && holder->isVisible())
            << name << " gave the keys to " << keysHolder();
    }
}

// A seat e-mail that fails says why on the plan's mail line, as far as the
// console can tell, and offers to send again; sent again once the guest has
// an address, it goes to that guest alone.
TEST_F(SeatingGuestViewTest, AFailedSeatEmailSaysWhyAndSendsAgain)
{
    showEditor(true);
    // A reference to the mail side's own rows, so changes reach it directly. It is a different
    // list from the event's guest list that the second case fills, which is why the address and
    // the reason for its lack can be set apart.
    QList<QJsonObject> &rows = mail->legacyGuests;
    // Changes Cleo's row only. No address means that the key is removed, not that it is left with
    // an empty text.
    const auto setAddress = [&](std::optional<QString> address) {
        for (QJsonObject &row : rows) {
            // Compared as QUuid values, so the spelling of the id, with or without braces and in
            // either case, makes no difference.
            if (QUuid(row.value(QStringLiteral("id")).toString()) != cleoId)
                continue;
            if (address)
                row.insert(QStringLiteral("recipient_email"), *address);
            else
                row.remove(QStringLiteral("recipient_email"));
        }
    };
    // Gives an empty text when the label is missing or hidden, so it can be polled while the line
    // comes and goes.
    auto feedback = [&] {
        auto *label = view->findChild<QLabel *>(QStringLiteral("seatingMailFeedback"));
        return label && label->isVisibleTo(view.get()) ? label->text() : QString();
    };
    // Looked up at each call, because the button is there only while a failed guest can be sent to
    // again.
    auto again = [&] { return view->findChild<QAbstractButton *>(QStringLiteral("seatingMailRetry")); };
    setAddress(std::nullopt);
    // The order counts: the second case loads the guest list into the store and nothing takes it
    // out again, so the case without the list has to run first.
    const struct
    {
        const char *name;
        bool guestListRead;
        QString said;
    } cases[] = {
        {"the guest list not read here", false,
         QStringLiteral("Seat e-mails: 0 sent, 1 failed. The mail service gave no reason.")},
        {"the guest list read", true,
         QStringLiteral("Seat e-mails: 0 sent, 1 failed. No e-mail address for Cleo Laine: add one to the guest, "
                        "then send again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.guestListRead) {
            // Cleo as the guest list reads her: a contact of the workspace, no address.
            for (QJsonObject &row : events->legacyGuests[layoutKey()]) {
                row.insert(QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid()));
                row.insert(QStringLiteral("tenant_id"), uuidText(localbackend::demo::tenantId()));
                row.insert(QStringLiteral("is_checked_in"), false);
            }
            await(store->loadLegacyGuests(eventId), kStandInFinishes);
            // Proves the list was read with its one guest before the mail is sent; otherwise the
            // plan would again have no name or reason to give.
            ASSERT_EQ(store->legacyGuests.size(), 1) << store->legacyGuestsError.value_or(QString()).toStdString();
        }
        await(store->sendSeatAssignmentEmail(eventId, cleoId, std::nullopt), kStandInFinishes);
        // The two cases expect different lines, so the second cannot pass on the line still
        // standing from the first.
        EXPECT_TRUE(waitUntil([&] { return feedback() == c.said; }, kStandInFinishes)) << feedback().toStdString();
        EXPECT_NE(again(), nullptr) << "the failed guest is offered again";
    }

    setAddress(QStringLiteral("cleo@example.test"));
    // Counted before the click, so the wait below is for a new mail and cannot be met by the
    // attempts that failed.
    const qsizetype before = seatMails().size();
    ASSERT_NE(again(), nullptr);
    QTest::mouseClick(again(), Qt::LeftButton);
    ASSERT_TRUE(waitForSeatMails(before + 1));
    const QJsonArray sentTo = seatMails().last().value(QStringLiteral("legacy_guest_ids")).toArray();
    ASSERT_EQ(sentTo.size(), 1) << "only the guest that failed";
    EXPECT_EQ(QUuid(sentTo.first().toString()), cleoId);
    EXPECT_TRUE(waitUntil([&] { return feedback() == QStringLiteral("Seat e-mails: 1 sent, 0 failed"); },
                          kStandInFinishes))
        << feedback().toStdString();
    EXPECT_EQ(again(), nullptr);
}

// A click on an empty seat of the canvas opens the modal; its search and
// a click on a row seat the guest.
TEST_F(SeatingGuestViewTest, AnEmptySeatIsFilledThroughTheModal)
{
    showEditor(false);
    // Seat indexes count from 0 and labels from 1, so index 2 is the seat shown as T1-3.
    QTest::mouseClick(view->canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, seatOnScreen(2));
    ASSERT_EQ(guests->assignModalSeatId(), seatIds[2]);
    SeatingAssignGuestModal *modal = view->guestOverlays().assignModal();
    ASSERT_TRUE(modal);
    EXPECT_EQ(view->textOf(QStringLiteral("seatingAssignSeat")), QStringLiteral("Seat: T1-3"));
    EXPECT_EQ(modal->filteredGuests().size(), 4);
    {
        // The guest rows line up with the search field, edges and text.
        QCoreApplication::processEvents();
        // The field stands in a frame, and it is the frame's edges that the rows must meet. Both
        // rectangles are mapped into the modal first, since each widget's own coordinates start at
        // its own corner.
        const QWidget *field = modal->searchField()->parentWidget();
        const QRect fieldRect(field->mapTo(modal, QPoint(0, 0)), field->size());
        auto *firstRow = modal->findChild<QWidget *>(QStringLiteral("seatingAssignRow"));
        ASSERT_TRUE(firstRow);
        const QRect rowRect(firstRow->mapTo(modal, QPoint(0, 0)), firstRow->size());
        EXPECT_EQ(rowRect.left(), fieldRect.left());
        EXPECT_EQ(rowRect.right(), fieldRect.right());
        auto *name = firstRow->findChild<QWidget *>(QStringLiteral("seatingGuestName"));
        ASSERT_TRUE(name);
        const int nameLeft = name->mapTo(modal, QPoint(0, 0)).x();
        // The VIP star stands before the name, so where a row has one it is the star that marks
        // where the text begins; a row without it is measured at the name.
        const int starLeft = firstRow->findChild<QWidget *>(QStringLiteral("seatingGuestVip"))
            ? firstRow->findChild<QWidget *>(QStringLiteral("seatingGuestVip"))->mapTo(modal, QPoint(0, 0)).x()
            : nameLeft;
        EXPECT_EQ(starLeft, modal->searchField()->mapTo(modal, QPoint(0, 0)).x()) << "the text starts where typing does";
    }
    QTest::keyClicks(modal->searchField(), QStringLiteral("ben"));
    ASSERT_EQ(modal->filteredGuests().size(), 1);
    // Typed behind the text already there, so the query becomes "benzzz" and matches no one.
    QTest::keyClicks(modal->searchField(), QStringLiteral("zzz"));
    EXPECT_TRUE(modal->filteredGuests().isEmpty());
    EXPECT_TRUE(modal->findChild<QLabel *>(QStringLiteral("seatingAssignEmpty")));
    // Replaces the whole text instead of adding to it, which brings Ben's single row back.
    modal->searchField()->setText(QStringLiteral("ben"));

    // Found again after the searches, because the row measured earlier belonged to the full list.
    // With one guest left, the first row is Ben's.
    auto *row = modal->findChild<QWidget *>(QStringLiteral("seatingAssignRow"));
    seatingGuestClick(row);
    EXPECT_FALSE(guests->assignModalSeatId()) << "the modal closes at once";
    EXPECT_FALSE(view->guestOverlays().assignScrim()->isVisible());
    // The modal has already closed by now; the seat itself is filled later, so this has to wait.
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[2]) == QStringLiteral("Ben Okri"); }));
    EXPECT_TRUE(waitUntil([&] { return view->guestSidebar()->assignedNames().contains(QStringLiteral("BEN OKRI")); }))
        << "the sidebar follows the reload";

    // A click on the scrim closes a reopened modal; its search starts empty.
    QTest::mouseClick(view->canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, seatOnScreen(3));
    ASSERT_TRUE(view->guestOverlays().assignModal());
    EXPECT_TRUE(view->guestOverlays().assignModal()->searchQuery().isEmpty());
    // A label passes a click it does not handle to its parent widgets, so this checks that the
    // card does not let it count as a click beside the card.
    seatingGuestClick(view->guestOverlays().assignModal()->findChild<QLabel *>(QStringLiteral("seatingAssignTitle")));
    EXPECT_TRUE(guests->assignModalSeatId()) << "a click on the card itself closes nothing";
    QTest::mouseClick(view->guestOverlays().assignScrim(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(guests->assignModalSeatId());

    // Escape typed in the search field reaches the editor and closes the modal.
    QTest::mouseClick(view->canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, seatOnScreen(3));
    ASSERT_TRUE(view->guestOverlays().assignModal());
    QTest::keyClick(view->guestOverlays().assignModal()->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(guests->assignModalSeatId());
}

// An unassigned guest's name opens their seat picker, by a click or by
// Return on it: it lists the empty seats only, searches them, and a seat
// chosen from the keyboard seats the guest; Escape closes it.
TEST_F(SeatingGuestViewTest, AnUnassignedGuestIsSeatedFromTheirNameByTheKeyboard)
{
    showEditor(false);
    SeatingGuestSidebar *sidebar = view->guestSidebar();
    SeatingGuestText *ben = seatingGuestTextIn(*sidebar, QStringLiteral("seatingGuestName"), QStringLiteral("BEN OKRI"));
    ASSERT_TRUE(ben);
    // Tab alone: a click on the name does not move the keyboard focus to it.
    EXPECT_EQ(ben->focusPolicy(), Qt::TabFocus) << "the name is a Tab stop";
    EXPECT_FALSE(ben->accessibleName().isEmpty());
    ben->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ben, Qt::Key_Return);
    ASSERT_TRUE(guests->seatPickerGuest());
    EXPECT_EQ(guests->seatPickerGuest()->displayName, QStringLiteral("Ben Okri"));
    EXPECT_FALSE(guests->guestDetailId()) << "the name picks a seat, it does not open the panel";
    SeatingSeatPickerModal *picker = view->guestOverlays().seatPicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(view->guestOverlays().pickerScrim()->isVisible());
    QStringList listed;
    // Each listed seat must be free. An empty list would pass this loop too, which the check for
    // T1-3 below rules out.
    for (const EmptySeatChoice &seat : picker->filteredSeats()) {
        listed.append(seat.identifier);
        EXPECT_FALSE(seatedOn(seat.seatId)) << seat.identifier.toStdString() << " is taken";
    }
    EXPECT_TRUE(listed.contains(QStringLiteral("T1-3"))) << listed.join(u',').toStdString();
    // The same rule from the other side: starting from the fixture's seats, one that is taken must
    // not be among the choices.
    for (const QUuid &seat : seatIds) {
        if (seatedOn(seat))
            EXPECT_FALSE(std::any_of(picker->filteredSeats().cbegin(), picker->filteredSeats().cend(),
                                     [&](const EmptySeatChoice &c) { return c.seatId == seat; }));
    }

    // Typed in small letters on purpose: the search has to find T1-3 without regard to case.
    QTest::keyClicks(picker->searchField(), QStringLiteral("t1-3"));
    ASSERT_EQ(picker->filteredSeats().size(), 1);
    // Lets the list settle after the search before a seat is looked up in it, so the widget found
    // is the one still standing.
    QCoreApplication::processEvents();
    auto *seat = picker->findChild<SeatingGuestText *>(QStringLiteral("seatingPickerSeat"));
    ASSERT_TRUE(seat);
    EXPECT_EQ(seat->focusPolicy(), Qt::TabFocus);
    seat->setFocus(Qt::TabFocusReason);
    QTest::keyClick(seat, Qt::Key_Return);
    EXPECT_FALSE(guests->seatPickerGuest()) << "the picker closes at once";
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[2]) == QStringLiteral("Ben Okri"); }));
    EXPECT_TRUE(waitUntil([&] { return view->guestSidebar()->assignedNames().contains(QStringLiteral("BEN OKRI")); }));

    // A click on a name opens it too; Escape closes it.
    seatingGuestClick(seatingGuestTextIn(*view->guestSidebar(), QStringLiteral("seatingGuestName"),
                                         QStringLiteral("ADA LOVELACE")));
    // By now Ben has been seated and the sidebar has followed, so the name was looked up in the
    // sidebar as it is after the change.
    ASSERT_TRUE(guests->seatPickerGuest());
    ASSERT_TRUE(view->guestOverlays().seatPicker());
    QTest::keyClick(view->guestOverlays().seatPicker()->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(guests->seatPickerGuest());
    EXPECT_FALSE(view->guestOverlays().pickerScrim()->isVisible());
}

// On a shared layout the seat change waits for "[ PROCEED ]"; Escape
// closes the open panel before anything else. The question holds the keys
// while it is asked; answered with a click, it gives them back to the canvas.
TEST_F(SeatingGuestViewTest, TheLiveLayoutQuestionAndTheMoveBanner)
{
    showEditor(true);
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    guests->setGuestDetailId(guestId(dan));
    QCoreApplication::processEvents();
    auto *move = view->guestOverlays().detailPanel()->findChild<QAbstractButton *>(QStringLiteral("seatingPanelMove"));
    ASSERT_TRUE(move);
    move->click();
    EXPECT_TRUE(view->guestOverlays().moveBanner()->isVisible());
    // The canvas is told which seat the move starts from; the next click on a seat is then taken
    // as the target of the move and not as a seat to fill.
    EXPECT_EQ(view->canvas()->content().moveFromSeatId, seatIds[0]);
    // Choosing the target ends the banner, but on the shared layout Dan is not moved yet: the step
    // is held back as a pending action until the question is answered.
    QTest::mouseClick(view->canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, seatOnScreen(4));
    EXPECT_FALSE(view->guestOverlays().moveBanner()->isVisible());
    SeatingLiveGuardDialog *dialog = view->guestOverlays().liveGuardDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(view->textOf(QStringLiteral("seatingGuardTitle")), QStringLiteral("Notify guest?"));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(guests->pendingLiveAction()) << "Escape never answers the question";
    // Asked for again after the key press, so the steps below work with the dialog that is on
    // screen now.
    dialog = view->guestOverlays().liveGuardDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << keysHolder();
    QTest::mouseClick(dialog->proceedButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->guestOverlays().guardScrim()->isVisible());
    EXPECT_TRUE(view->canvas()->hasFocus()) << "PROCEED gave the keys to " << keysHolder();
    // Only the answer lets the move go ahead, and it ends some time after the dialog has closed,
    // hence the wait.
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[4]) == QStringLiteral("Dan Brown"); }));
}

// The editor's toast, the sidebar's symbol buttons and a name in its guest
// list read on what they stand on in the theme they were shown in and after
// each switch while shown; the symbol buttons show the keyboard's ring.
TEST_F(SeatingGuestViewTest, TheToastAndSidebarFollowEachThemeSwitch)
{
    // Set before the editor is built, so its widgets take their first colours from the dark theme.
    // The loop below goes to light and then back to dark, which makes both steps real switches.
    EventsThemeScope start(QStringLiteral("dark"));
    showEditor(false);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    SeatingGuestSidebar *sidebar = view->guestSidebar();
    // One letter serves two ends: the clear button shows only while there is a text, and "A" still
    // keeps Ada Lovelace in the list.
    QTest::keyClicks(sidebar->searchField(), QStringLiteral("A"));
    QTest::keyClick(sidebar->searchField(), Qt::Key_Tab); // the focus now moves by the keyboard
    view->model().showToast(QStringLiteral("Layout saved"));
    QCoreApplication::processEvents();
    auto *toast = view->findChild<QLabel *>(QStringLiteral("seatingToast"));
    ASSERT_TRUE(toast && toast->isVisible());
    SeatingGuestText *name = seatingGuestTextIn(*sidebar, QStringLiteral("seatingGuestName"), QStringLiteral("ADA LOVELACE"));
    ASSERT_TRUE(name);
    // One widget to measure: a point where its background shows, clear of text and symbol, and the
    // least contrast its ink must have against that point. The two texts are held to 4.5 and the
    // two symbol buttons to 3.
    struct Seen
    {
        const char *what;
        QWidget *widget;
        QPoint ground; // inside the widget
        double least;
    };
    // These pointers are kept through both switches, so the test relies on the widgets being
    // recoloured in place and not built anew.
    const QList<Seen> seen{
        {"toast", toast, QPoint(4, toast->height() / 2), 4.5},
        {"search clear", sidebar->clearButton(), QPoint(1, 1), 3},
        {"collapse", sidebar->collapseButton(), QPoint(1, 1), 3},
        {"guest name", name, QPoint(0, 0), 4.5},
    };
    for (const char *mode : {"light", "dark"}) {
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        for (const Seen &item : seen) {
            SCOPED_TRACE(std::string(mode) + " " + item.what);
            ASSERT_TRUE(item.widget->isVisible());
            // Grabbed from the editor and cut to the widget, so that whatever shows through from
            // behind is in the picture. The cut starts at the widget's corner, which keeps the
            // ground point valid as it stands.
            const QImage picture =
                view->grab(QRect(item.widget->mapTo(view.get(), QPoint()), item.widget->size())).toImage();
            EXPECT_GE(inkContrast(picture, item.ground), item.least);
        }
        for (QWidget *button : {sidebar->clearButton(), sidebar->collapseButton()}) {
            // Each button gets the focus the way Tab gives it, since the ring belongs to focus
            // from the keyboard. The check gives back a text naming what is wrong, so an empty one
            // passes.
            keyboard_detail::focusAsTabDoes(*button);
            QImage ring;
            EXPECT_EQ(keyboard_detail::stopRingFault(*button, *view, ring), QString()) << mode << ": the keyboard's ring round "
                                                                     << button->objectName().toStdString();
        }
        const QImage plate = toast->grab().toImage();
        // The mode is a plain C string; turning one side into std::string compares the letters,
        // where == on two pointers would compare addresses.
        const Appearance look = mode == std::string("light") ? Appearance::Light : Appearance::Dark;
        // Read at the same spot the contrast was measured against. The contrast alone could pass
        // with the old theme's plate and ink together, so the plate's colour is checked against
        // the new theme by itself.
        EXPECT_EQ(plate.pixelColor(4, plate.height() / 2), palette::border(look)) << mode << ": the toast's plate";
    }
}

} // namespace
} // namespace orvo::test
