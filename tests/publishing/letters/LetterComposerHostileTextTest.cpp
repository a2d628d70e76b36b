// The letter composer with the world's text in every field it shows: the
// bearer, the project and its issue, the shoot, the place, the body and the
// signatory, beside the stand-in's rendering of them. The form keeps to its column, its captions
// and notices wrap or cut with "…", and its controls stay in view.
#include "publishing/letters/PublishingStateFixture.h"

#include "design/document/KeepInDirectoryToggle.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterFilingSheet.h"
#include "publishing/letters/views/LetterLivePreview.h"
#include "support/HostileTextTable.h"

#include <QCheckBox>
#include <QDir>
#include <QVBoxLayout>

#include <functional>

namespace orvo::test {
namespace {

class LetterComposerHostileTextTest : public PublishingStateTest
{
};

TEST_F(LetterComposerHostileTextTest, TheComposerHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "LetterComposer";
    // The composer's least width (the form's and the preview's columns side
    // by side, with short texts too), and the default window.
    row.smallest = QSize(1120, 640);
    row.standard = QSize(1280, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        int field = 0;
        const auto next = [&] { return hostileText(set, field++); };
        LORDraft draft = validDraft(next());
        for (QString LORDraft::*member :
             {&LORDraft::projectTitle, &LORDraft::issueLabel, &LORDraft::seasonLabel, &LORDraft::expectedRelease,
              &LORDraft::pageExtent, &LORDraft::photographerName, &LORDraft::talentName, &LORDraft::shootLocation,
              &LORDraft::issuedPlace, &LORDraft::bodyText, &LORDraft::signatoryName, &LORDraft::signatoryTitle})
            draft.*member = next();
        load();
        store->openComposer(LORSheetMode::issue(), draft);
        // A plain check box stands for the host's toggle.
        KeepInDirectoryMaker keep = [](bool on, std::function<void(bool)> changed, QWidget *parent) -> QWidget * {
            auto *box = new QCheckBox(QStringLiteral("Keep in Directory"), parent);
            box->setChecked(on);
            QObject::connect(box, &QCheckBox::toggled, box, std::move(changed));
            return box;
        };
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *composer = new LetterComposer(*store, context(), nullptr, keep, &window);
        layout->addWidget(composer);
        // The preview pane holds the stand-in's rendering of these texts,
        // not its placeholder.
        window.show();
        LetterLivePreview *preview = composer->livePreview();
        if (!preview || !waitUntil([&] { return preview->hasPreview() && !preview->isLoading(); }, kStandInFinishes))
            return nullptr;
        return composer;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

// The withdraw, archive and delete sheets over a stored letter, which name
// its bearer and project.
TEST_F(LetterComposerHostileTextTest, TheFilingSheetsHoldTheWorldsText)
{
    for (const auto &[kind, name] : {std::pair{LetterFilingSheet::Kind::withdraw, "LetterWithdraw"},
                                     std::pair{LetterFilingSheet::Kind::archive, "LetterArchive"},
                                     std::pair{LetterFilingSheet::Kind::remove, "LetterDelete"}}) {
        SCOPED_TRACE(name);
        HostileTextRow row;
        row.name = name;
        row.smallest = QSize(560, 600);
        row.standard = QSize(640, 760);
        row.open = [&, kind = kind](QWidget &window, const HostileTextSet &set) -> QWidget * {
            HostileFields fields(set);
            QJsonObject facts;
            fields.fill(facts, {"bearer_name", "project_title", "issue_label", "shoot_location"});
            documents->letters.clear();
            const QUuid id = addLetter(facts);
            load();
            store->selectCredential(id);
            return hostileHost(window, new LetterFilingSheet(kind, *store, context(), nullptr));
        };
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
}

} // namespace
} // namespace orvo::test
