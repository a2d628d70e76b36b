#include "SharingTestSupport.h"

#include "support/SheetGateFlip.h"

#include <QLineEdit>

namespace orvo::test {
namespace {

class CollabSheetGateFlipTest : public SharingViewTest
{
};

// The collaborator sheet's new-link form, asked for as the guest list asks.
TEST_F(CollabSheetGateFlipTest, TypedInputSurvivesTheSessionGateFlipping)
{
    const QUuid eventId = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                                   {{QStringLiteral("starts_at"), eventsDaysFromNow(12)}});
    showDetail(eventId);
    auto field = [](SheetHost &sheet) {
        auto *collab = qobject_cast<GuestListCollabSheet *>(sheet.content());
        return collab ? collab->nameField() : nullptr;
    };
    const SheetGateFlipRow row{
        "collaborator sheet",
        [&]() -> SheetHost * { return openShareSheet(eventId) ? detail->shareSheetHost()->sheet() : nullptr; },
        [&](SheetHost &sheet, const QString &text) {
            QLineEdit *name = field(sheet);
            ASSERT_NE(name, nullptr);
            name->setText(text);
            emit name->textEdited(text);
        },
        [&](SheetHost &sheet) { return field(sheet) ? field(sheet)->text() : QString(); }};
    runSheetGateFlipRow(appState(), row);
}

} // namespace
} // namespace orvo::test
