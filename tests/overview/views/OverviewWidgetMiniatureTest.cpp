// The add sheet's miniatures: each drawn type's header and sample texts, the
// dials at the sheet's fixed moment, and content cut off rather than squeezed.
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "overview/season/OverviewWorldClocks.h"
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewWidgetMiniature.h"
#include "overview/views/widgets/OverviewLeadWidget.h"
#include "overview/views/widgets/OverviewOneLineLabel.h"
#include "overview/views/widgets/season/OverviewClockDial.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QTimeZone>

#include "support/ThemeScreenshots.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

QDateTime previewMoment()
{
    return QDateTime::fromSecsSinceEpoch(OverviewWidgetMiniature::kPreviewSeconds, QTimeZone::utc());
}

void lay(QWidget &widget, QSize size)
{
    widget.resize(size);
    widget.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The texts of the miniature's labels, in reading order (top, then leading).
QStringList textsOf(const QWidget &miniature)
{
    QList<QLabel *> labels = miniature.findChildren<QLabel *>(QStringLiteral("miniatureText"));
    std::stable_sort(labels.begin(), labels.end(), [&](QLabel *a, QLabel *b) {
        const QPoint pa = a->mapTo(&miniature, QPoint()), pb = b->mapTo(&miniature, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (QLabel *label : labels) {
        if (label->objectName() == QLatin1String("miniatureText"))
            texts.append(label->text());
    }
    return texts;
}

TEST(OverviewWidgetMiniatureTest, EachTypeShowsItsHeaderAndSample)
{
    const struct
    {
        const char *type;
        const char *caption;
        const char *symbol;
        QStringList texts;
    } cases[] = {
        {"utility.seasonCalendar", "SEASON CALENDAR", "calendar",
         {"Winter art week", "18 NOV\n22 NOV", "Paris \u00B7 Art", "The season, at a glance."}},
        {"utility.worldClocks", "WORLD CLOCKS", "globe", {"PARIS", "LONDON", "NEW YORK"}},
        {"directory.relationship", "RELATIONSHIP", "link", {"Theo Brandt", "DIRECT \u00B7 JUST CONNECTED"}},
        {"events.activity", "GUEST ACTIVITY", "person.2", {"Lena Sorel", "Theo Brandt"}},
        {"publishing.editorialPlan", "EDITORIAL PLAN", "rectangle.3.group", {"Issue 12", "4 stories \u00B7 1 open slot"}},
        {"publishing.production", "PRODUCTION", "camera", {"Portrait study", "Review contributor bookings"}},
        {"publishing.brandLeads", "BRAND LEADS", "square", {}},
        {"publishing.talentLeads", "TALENT LEADS", "circle", {}},
        {"discovery.newest", "NEW TO ORVO", "sparkle", {"Lena Sorel", "PARIS", "A new perspective."}},
        {"events.rsvp", "RSVP", "envelope.open", {"42", "CONFIRMED"}},
        {"publishing.callSheet", "CALL SHEET", "doc.text",
         {"Portrait story", "CALL 09:00 \u00B7 PARIS", "The next working day"}},
        {"publishing.lor", "LETTER OF RESPONSIBILITY", "doc.text",
         {"Winter editorial", "VALID \u00B7 20 NOV", "Ready for the showroom"}},
        {"samples.requests", "SAMPLES", "tray", {"4", "TO REVIEW", "Object Journal"}},
        {"samples.dispatch", "SAMPLES", "arrow.up.right", {"2", "TO PREPARE", "Studio collection"}},
        {"samples.returns", "SAMPLES", "arrow.down.left", {"3", "RETURNS DUE", "November editorial"}},
        // Any other id, compared exactly, is an empty frame: no other type's picture.
        {"", "", "", {}},
        {"Samples.returns", "", "", {}},
        {"samples.dispatches", "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        OverviewWidgetMiniature miniature(QString::fromLatin1(c.type), previewMoment());
        lay(miniature, {300, 124});
        auto *caption = miniature.findChild<QLabel *>(QStringLiteral("miniatureCaption"));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(caption->mapTo(&miniature, QPoint()).x(), 14) << "inset 14 points";
        auto *symbol = miniature.findChild<QWidget *>(QStringLiteral("miniatureSymbol"));
        if (!*c.symbol) {
            EXPECT_EQ(symbol, nullptr);
            EXPECT_EQ(textsOf(miniature), c.texts);
            continue;
        }
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->accessibleName(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(symbol->size(), QSize(10, 10));
        EXPECT_EQ(symbol->mapTo(&miniature, QPoint()).x() + symbol->width(), 300 - 14) << "at the trailing edge";
        EXPECT_EQ(textsOf(miniature), c.texts);
    }
}

// The lead types show one row of the sample lead of their kind.
TEST(OverviewWidgetMiniatureTest, TheLeadTypesShowTheSampleLead)
{
    const struct
    {
        const char *type;
        const char *name;
        const char *stage;
    } cases[] = {{"publishing.brandLeads", "Halvern Studio", "PROPOSAL SENT"},
                 {"publishing.talentLeads", "Nela Strand", "APPROACHED"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        OverviewWidgetMiniature miniature(QString::fromLatin1(c.type), previewMoment());
        lay(miniature, {300, 124});
        const QList<OverviewLeadRow *> rows = miniature.findChildren<OverviewLeadRow *>();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first()->findChild<OverviewOneLineLabel *>(QStringLiteral("leadName"))->fullText(),
                  QString::fromLatin1(c.name));
        EXPECT_EQ(rows.first()->findChild<OverviewOneLineLabel *>(QStringLiteral("leadStage"))->fullText(),
                  QString::fromLatin1(c.stage));
    }
}

// Three dials of the default zones at the moment given; another moment
// moves the hands only.
TEST(OverviewWidgetMiniatureTest, TheClocksShowThreeDefaultZonesAtTheMoment)
{
    for (const QDateTime &at : {previewMoment(), previewMoment().addSecs(3 * 3600 + 600)}) {
        OverviewWidgetMiniature miniature(QStringLiteral("utility.worldClocks"), at);
        lay(miniature, {300, 124});
        const QList<OverviewClockDial *> dials = miniature.findChildren<OverviewClockDial *>();
        ASSERT_EQ(dials.size(), 3);
        for (OverviewClockDial *dial : dials) {
            EXPECT_EQ(dial->size(), QSize(46, 46));
            EXPECT_EQ(dial->date(), at);
        }
        EXPECT_EQ(textsOf(miniature), (QStringList{"PARIS", "LONDON", "NEW YORK"}));
    }
    // The sheet's moment: 12:30 in Paris, 11:30 in London, 07:30 in New York.
    const struct
    {
        const char *zone;
        ClockTime time;
    } zones[] = {{"Europe/Paris", {12, 30, 0}}, {"Europe/London", {11, 30, 0}}, {"America/New_York", {7, 30, 0}}};
    for (const auto &z : zones)
        EXPECT_EQ(clockTimeComponents(previewMoment(), QString::fromLatin1(z.zone)), z.time) << z.zone;
}

// Too small a frame: the header stays at the top leading corner and the
// rest is cut off, nothing squeezed.
TEST(OverviewWidgetMiniatureTest, ContentTooTallIsCutOffAtTheBottom)
{
    OverviewWidgetMiniature miniature(QStringLiteral("utility.seasonCalendar"), previewMoment());
    lay(miniature, {120, 40});
    auto *caption = miniature.findChild<QLabel *>(QStringLiteral("miniatureCaption"));
    EXPECT_EQ(caption->mapTo(&miniature, QPoint()), QPoint(14, 14));
    auto *content = miniature.findChild<QWidget *>(QStringLiteral("miniatureContent"));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->pos(), QPoint(0, 0));
    EXPECT_GE(content->height(), content->minimumSizeHint().height());
    EXPECT_GT(content->height(), miniature.height());
}

// A picture only: assistive technologies see neither it nor its parts.
TEST(OverviewWidgetMiniatureTest, HiddenFromAccessibility)
{
    OverviewWidgetMiniature miniature(QStringLiteral("publishing.brandLeads"), previewMoment());
    lay(miniature, {300, 124});
    ASSERT_FALSE(miniature.findChildren<QLabel *>().isEmpty());
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&miniature);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->childCount(), 0);
    EXPECT_TRUE(face->state().invisible);
}

// The add sheet draws each entry's miniature at 124 points at its fixed moment.
TEST(OverviewWidgetMiniatureTest, TheAddSheetDrawsEachEntrysMiniature)
{
    const QList<OverviewWidgetDefinition> catalogue = overviewWidgetCatalog();
    OverviewAddWidgetSheet sheet(catalogue, true, [](const OverviewWidgetDefinition &) {}, [] {});
    lay(sheet, {900, 700});
    for (const OverviewWidgetDefinition &definition : catalogue) {
        SCOPED_TRACE(definition.typeID.toStdString());
        auto *item = sheet.findChild<QWidget *>(QStringLiteral("add-") + definition.typeID);
        ASSERT_TRUE(item);
        auto *miniature = item->findChild<OverviewWidgetMiniature *>();
        ASSERT_TRUE(miniature);
        EXPECT_EQ(miniature->typeID(), definition.typeID);
        EXPECT_EQ(miniature->previewDate(), previewMoment());
        EXPECT_EQ(miniature->height(), 124);
    }
}

// Every catalogue type's miniature on its plate, dark and light.
TEST(OverviewWidgetMiniatureTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview"));
    saveThemeScreenshots(dir, QStringLiteral("overview-miniatures"), [](QWidget &window) -> QWidget * {
        auto *page = new QWidget(&window);
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(24, 24, 24, 24);
        grid->setSpacing(16);
        int index = 0;
        for (const OverviewWidgetDefinition &definition : overviewWidgetCatalog()) {
            auto *miniature = new OverviewWidgetMiniature(definition.typeID, previewMoment(), page);
            miniature->setFixedSize(232, 124);
            overviewWidgetPlate(miniature, true);
            grid->addWidget(miniature, index / 3, index % 3);
            ++index;
        }
        return page;
    });
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/overview-miniatures-light.png")));
}

} // namespace
} // namespace orvo::test
