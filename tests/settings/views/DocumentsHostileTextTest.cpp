// The Documents settings page with the world's text in every field it shows:
// the letters' sender address, signatory's name and title and the
// letterhead's footer, read from the stand-in. The page keeps to its pane,
// reads its fields from their texts' start and keeps its controls in view.
#include "settings/SettingsStateTestSupport.h"

#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/StandInRendering.h"
#include "publishing/letters/PublishingState.h"
#include "settings/views/DocumentsSettingsView.h"
#include "support/HostileTextTable.h"

#include <QJsonObject>

namespace orvo::test {
namespace {

class DocumentsHostileTextTest : public SettingsStateTest
{
protected:
    void SetUp() override
    {
        SettingsStateTest::SetUp();
        // The stand-in renders the sample call sheet.
        publishing().setService(standInRenderingService(session->appState(), &runs.manager(), standIn.baseUrl()));
    }

    PublishingState &publishing() { return session->publishingState(); }
};

TEST_F(DocumentsHostileTextTest, TheDocumentsPageHoldsTheWorldsText)
{
    const HostileTextRow row = hostileRow(
        "SettingsDocuments", QSize(560, 560), QSize(860, 760), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            localbackend::DocumentsStandIn &documents = *standIn.demoLetters();
            documents.stationery = hostileRecord(set, {"verify_signatory_name", "verify_signatory_title",
                                                       "verify_letterhead_footer"});
            documents.stationery.insert(QStringLiteral("verify_lor_sender_email"),
                                        hostileText(set, 1).left(60) + QStringLiteral("@studio.test"));
            documents.publish();
            DocumentDefaultsInputs inputs;
            inputs.state = &publishing();
            inputs.settings = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            inputs.chooseSignatureFile = [](QWidget *) { return std::optional<QString>(); };
            inputs.images = [this] { return &session->imageCache(); };
            auto *page = new DocumentsSettingsView(std::move(inputs), &window);
            hostileFill(window, page);
            window.show();
            const QString footer = hostileText(set, 2);
            return waitUntil([&] { return !publishing().stationery().loading && publishing().stationery().footerDraft == footer; },
                             kStandInFinishes)
                       ? page
                       : nullptr;
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

} // namespace
} // namespace orvo::test
