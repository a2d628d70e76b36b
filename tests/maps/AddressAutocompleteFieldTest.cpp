#include "maps/MapsTestSupport.h"

#include "design/theme/ThemeManager.h"
#include "maps/OrvoMapsService.h"
#include "design/controls/AddressAutocompleteField.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace orvo::test {
namespace {

// A window holding the field and a second input to move the focus to.
class AddressField : public MapsTest
{
protected:
    void SetUp() override
    {
        MapsTest::SetUp();
        window.resize(420, 320);
        auto *column = new QVBoxLayout(&window);
        field = new AddressAutocompleteField(QStringLiteral("Search address..."), &window, new OrvoMapsService(*http));
        other = new QLineEdit(&window);
        column->addWidget(field);
        column->addWidget(other);
        column->addStretch(1);
        window.show();
        QApplication::setActiveWindow(&window);
        focusField();
    }

    void focusField()
    {
        field->lineEdit()->setFocus();
        waitUntil([this] { return field->lineEdit()->hasFocus(); }, std::chrono::seconds(2));
    }
    // Types as the operator does, one edit.
    void type(const QString &text)
    {
        field->lineEdit()->setText(text);
    }
    bool listShows(qsizetype rows)
    {
        return waitUntil(
            [&] { return field->suggestionsVisible() && field->suggestionList()->predictions().size() == rows; },
            kStandInFinishes);
    }
    bool lookupsDone()
    {
        return waitUntil([&] { return !field->isLookingUp(); }, kStandInFinishes);
    }

    QWidget window;
    AddressAutocompleteField *field = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(AddressField, APickWritesTheVerifiedAddressAndCity)
{
    QSignalSpy selected(field, &AddressAutocompleteField::addressSelected);
    type(QStringLiteral("lumi"));
    ASSERT_TRUE(listShows(1));
    field->setCity(QStringLiteral("Lyon"));
    const qsizetype searches = autocompleteCalls();

    // A click on the row, as the operator makes it.
    const QRect row = field->suggestionList()->rowRect(0);
    QTest::mouseClick(field->suggestionList(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(field->suggestionsVisible());
    ASSERT_TRUE(lookupsDone());
    EXPECT_EQ(field->address(), QStringLiteral("18 Rue de la Lumière, 75011 Paris, France"));
    EXPECT_EQ(field->city(), QStringLiteral("Paris"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().first().value<OrvoVerifiedAddress>().postalCode, QStringLiteral("75011"));

    // The field's own write searched for nothing; the next keystroke does.
    pauseFor(OrvoMapsService::kDebounce * 2);
    EXPECT_EQ(autocompleteCalls(), searches);
    type(field->address() + QStringLiteral(" B"));
    EXPECT_TRUE(field->maps().hasPendingSearch());
}

TEST_F(AddressField, AFailedLookupLeavesTheSuggestionTextAndTheCity)
{
    QSignalSpy selected(field, &AddressAutocompleteField::addressSelected);
    field->setCity(QStringLiteral("Lyon"));
    type(QStringLiteral("Canal"));
    ASSERT_TRUE(listShows(1));
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), kMapsDetailsPath),
                     localbackend::Fault::status(502));
    field->pickRow(0);
    ASSERT_TRUE(lookupsDone());
    EXPECT_EQ(field->address(), QStringLiteral("27 Canal Works Yard"));
    EXPECT_EQ(field->city(), QStringLiteral("Lyon"));
    EXPECT_EQ(selected.size(), 0);
}

TEST_F(AddressField, ALookupAnsweringAfterTheOperatorTypedOnIsDropped)
{
    QSignalSpy selected(field, &AddressAutocompleteField::addressSelected);
    type(QStringLiteral("Quai"));
    ASSERT_TRUE(listShows(1));
    holdNext(kMapsDetailsPath);
    field->pickRow(0);
    ASSERT_TRUE(standIn.waitForSuspended());
    type(QStringLiteral("Quai Sud 12"));
    standIn.releaseSuspended();
    ASSERT_TRUE(lookupsDone());
    EXPECT_EQ(field->address(), QStringLiteral("Quai Sud 12"));
    EXPECT_TRUE(field->city().isEmpty());
    EXPECT_EQ(selected.size(), 0);
}

TEST_F(AddressField, TheLatestPickWinsOverAnEarlierSlowerOne)
{
    QSignalSpy selected(field, &AddressAutocompleteField::addressSelected);
    type(QStringLiteral("Paris"));
    ASSERT_TRUE(listShows(2));
    const QList<OrvoPlacePrediction> rows = field->suggestionList()->predictions();
    holdNext(kMapsDetailsPath);
    field->pickRow(0); // held
    ASSERT_TRUE(standIn.waitForSuspended());
    // The list is gone after a pick; the operator searches again and picks
    // the other address, whose lookup answers first.
    type(QStringLiteral("Lumière"));
    ASSERT_TRUE(listShows(1));
    field->pickRow(0);
    ASSERT_TRUE(waitUntil([&] { return selected.size() == 1; }, kStandInFinishes));
    standIn.releaseSuspended();
    ASSERT_TRUE(lookupsDone());
    EXPECT_EQ(field->address(), QStringLiteral("18 Rue de la Lumière, 75011 Paris, France"));
    EXPECT_EQ(selected.size(), 1);
    EXPECT_EQ(rows.first().placeId, QStringLiteral("demo-place-quai-nord"));
}

TEST_F(AddressField, TheListFollowsFocusAndText)
{
    type(QStringLiteral("Paris"));
    ASSERT_TRUE(listShows(2));
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }, std::chrono::seconds(2)));
    EXPECT_FALSE(field->suggestionsVisible());
    focusField();
    EXPECT_FALSE(field->suggestionsVisible());
    // One or two characters empty the list.
    type(QStringLiteral("Pa"));
    EXPECT_FALSE(field->suggestionsVisible());
    // The owner's change searches like a keystroke.
    field->setAddress(QStringLiteral("Milan"));
    EXPECT_TRUE(listShows(1));
}

TEST_F(AddressField, AValueGivenBeforeTheFieldShowsIsNoSearch)
{
    AddressAutocompleteField hidden(QStringLiteral("Search address..."), nullptr, new OrvoMapsService(*http));
    hidden.setAddress(QStringLiteral("4 Quai Nord"));
    EXPECT_FALSE(hidden.maps().hasPendingSearch());
    EXPECT_EQ(hidden.address(), QStringLiteral("4 Quai Nord"));
}

TEST_F(AddressField, Screenshots)
{
    type(QStringLiteral("Paris"));
    ASSERT_TRUE(listShows(2));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/maps"));
    QDir().mkpath(dir);
    const QString previous = ThemeManager::shared().mode();
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ThemeManager::shared().setMode(mode);
        QApplication::processEvents();
        EXPECT_TRUE(orvo::test::saveScreenshot(window.grab().toImage(), QDir(dir).filePath(QStringLiteral("address-field-") + mode + ".png")));
    }
    ThemeManager::shared().setMode(previous);
}

} // namespace
} // namespace orvo::test
