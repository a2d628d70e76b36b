// The call-sheet composer editing a stored sheet with the world's text in
// every field it shows: the production, its places, the day's production and
// location contacts, the schedule's lines, the crew on their slots, safety
// and notes, beside the stand-in's rendering of them. The form keeps to its
// column, its captions and the team's cards cut with "…" or wrap, and its
// controls stay in view.
#include "publishing/callsheets/CallSheetComposerFixture.h"

#include "design/document/LivePDFPreview.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonArray>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class CallSheetComposerHostileTextTest : public CallSheetComposerViewTest
{
};

TEST_F(CallSheetComposerHostileTextTest, TheComposerHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "CallSheetComposer";
    // The composer's least width (the form's and the preview's columns side
    // by side, with short texts too), and the default window.
    row.smallest = QSize(1120, 640);
    row.standard = QSize(1280, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        int field = 0;
        const auto next = [&] { return hostileText(set, field++); };
        QJsonObject facts{{"status", "draft"}};
        for (const char *key : {"production_title", "unit_label", "client_name", "location_name", "location_address",
                                "location_notes", "hospital_name", "hospital_address", "weather_note", "general_notes"})
            facts.insert(QLatin1String(key), next());
        facts.insert("locations", QJsonArray{QJsonObject{{"label", next()}, {"address", next()}}});
        facts.insert("contacts", QJsonArray{QJsonObject{{"name", next()}, {"role", "production"}, {"phone", "+33 6 11 11 11 11"}},
                                            QJsonObject{{"name", next()}, {"role", "location"}, {"phone", "+33 6 22 22 22 22"}}});
        facts.insert("schedule", QJsonArray{QJsonObject{{"label", next()}, {"time", "08:00"}},
                                            QJsonObject{{"label", next()}, {"time", "12:30"}}});
        const QUuid sheet = addSheet(facts);
        for (int slot = 1; slot <= 2; ++slot)
            addCrew(sheet, {{"slot_index", slot}, {"full_name", next()}, {"phone", "+33 6 00 00 00 0" + QString::number(slot)}});
        reload();
        const std::optional<CallSheetRead> stored = store->sheetWithId(sheet);
        if (!stored)
            return nullptr;
        run(store->beginEdit(*stored));
        if (!store->sheetMode)
            return nullptr;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *composer = new CallSheetComposerView(*store, context(), nullptr, &window);
        layout->addWidget(composer);
        // The preview pane holds the stand-in's rendering of these texts,
        // not its placeholder.
        window.show();
        LivePDFPreview *preview = composer->livePreview();
        if (!preview || !waitUntil([&] { return preview->hasPreview() && !preview->isLoading(); }, kStandInFinishes))
            return nullptr;
        return composer;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
