/*
 * Checks a letter widget at two levels: free functions that turn one credential into title, status
 * and detail text, then the live widget on a session's state. In the widget tests show() builds a
 * widget and waits for the letters to load, and only then can demoLetter() find one by its project
 * title. Opening a letter goes through the app state's module routing as well as the publishing
 * state's selection and segment. Those belong to the session, so a widget shown later in a test
 * sees what earlier steps left there.
 */
#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "overview/feeds/OverviewLetterFeed.h"
#include "overview/views/widgets/OverviewLorWidget.h"
#include "design/kit/ElidedLabel.h"
#include "platform/json/UuidText.h"
#include "publishing/letters/PublishingState.h"

#include <QLabel>
#include <QTest>

namespace orvo::test {
namespace {

OverviewWidgetInstance letterInstance(WidgetSize size, std::optional<QString> id)
{
    return widgetInstance(QStringLiteral("publishing.lor"), size, overview_config::kCredentialID, id);
}

// Each case edits its own copy of one base letter, so an expected row differs from the first only
// through that edit. The checks after the loop pass no letter, which leaves the title to rest on
// the instance's id.
TEST(OverviewLetterFeedTest, TitleStatusAndDetail)
{
    VerifyCredential base;
    base.id = QUuid::createUuid();
    // The outer blanks here and the newline after the bearer must not reach the summary: the
    // expected texts are "Salt & Linen" and "Camille Moreau".
    base.projectTitle = QStringLiteral(" Salt & Linen ");
    base.bearerFullName = QStringLiteral(" Camille Moreau\n");
    base.publicStateRaw = QStringLiteral("active");
    base.issuedOn = QStringLiteral("2024-03-05");
    // A different day from issuedOn, so the text shows which date was used: 5 Mar 2024 normally, 2
    // Jan 2024 when issuedOn is missing.
    base.createdAt = QStringLiteral("2024-01-02T10:00:00Z");
    struct Case
    {
        const char *name;
        std::function<void(VerifyCredential &)> change;
        OverviewDocumentSummaryText summary;
    };
    using T = OverviewTone;
    // The expected values run title, status word, status tone, detail, detail tone. An active
    // letter valid until 2024-03-31 reads EXPIRED because that day has passed. State words match
    // by exact case, so "Expired" is unknown and reads VALID. A missing issue day falls back to
    // createdAt, but one that is present and unreadable, "soon", drops the date and its separator.
    const std::vector<Case> cases{
        {"the bearer over the project", [](VerifyCredential &) {},
         {"Camille Moreau", "VALID", T::green, "Salt & Linen · 5 Mar 2024", T::muted}},
        {"a blank bearer gives the project", [](VerifyCredential &l) { l.bearerFullName = QStringLiteral("  "); },
         {"Salt & Linen", "VALID", T::green, "Salt & Linen · 5 Mar 2024", T::muted}},
        {"neither", [](VerifyCredential &l) {
             l.bearerFullName.reset();
             l.projectTitle = QStringLiteral(" ");
         },
         {"Untitled letter", "VALID", T::green, "Untitled project · 5 Mar 2024", T::muted}},
        {"revoked", [](VerifyCredential &l) { l.publicStateRaw = QStringLiteral("revoked"); },
         {"Camille Moreau", "WITHDRAWN", T::red, "Salt & Linen · 5 Mar 2024", T::muted}},
        {"expired", [](VerifyCredential &l) { l.publicStateRaw = QStringLiteral("expired"); },
         {"Camille Moreau", "EXPIRED", T::amber, "Salt & Linen · 5 Mar 2024", T::muted}},
        {"past its last valid day reads expired, as every screen says it",
         [](VerifyCredential &l) { l.validUntil = QStringLiteral("2024-03-31"); },
         {"Camille Moreau", "EXPIRED", T::amber, "Salt & Linen · 5 Mar 2024", T::muted}},
        {"an unknown state is valid", [](VerifyCredential &l) { l.publicStateRaw = QStringLiteral("Expired"); },
         {"Camille Moreau", "VALID", T::green, "Salt & Linen · 5 Mar 2024", T::muted}},
        {"archived keeps its state's word", [](VerifyCredential &l) { l.archivedAt = QStringLiteral("2024-04-01"); },
         {"Camille Moreau", "VALID", T::green, "Salt & Linen · 5 Mar 2024", T::muted}},
        {"no issue day takes the creation day", [](VerifyCredential &l) { l.issuedOn.reset(); },
         {"Camille Moreau", "VALID", T::green, "Salt & Linen · 2 Jan 2024", T::muted}},
        {"an unreadable issue day gives no date", [](VerifyCredential &l) { l.issuedOn = QStringLiteral("soon"); },
         {"Camille Moreau", "VALID", T::green, "Salt & Linen", T::muted}},
    };
    const OverviewWidgetInstance instance = letterInstance(WidgetSize::s, uuidText(base.id));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VerifyCredential letter = base;
        c.change(letter);
        EXPECT_EQ(overviewLetterSummary(instance, letter), c.summary);
    }
    // No id and an id that is no UUID ("x") both count as nothing chosen; a well-formed id without
    // its letter gives "Selected letter".
    EXPECT_EQ(overviewLetterTitle(letterInstance(WidgetSize::s, std::nullopt), std::nullopt),
              QStringLiteral("Select a letter"));
    EXPECT_EQ(overviewLetterTitle(letterInstance(WidgetSize::s, QStringLiteral("x")), std::nullopt),
              QStringLiteral("Select a letter"));
    EXPECT_EQ(overviewLetterTitle(letterInstance(WidgetSize::s, uuidText(QUuid::createUuid())), std::nullopt),
              QStringLiteral("Selected letter"));
}

class OverviewLorWidgetTest : public OverviewWidgetTest
{
protected:
    PublishingState &publishing() const { return session->publishingState(); }

    // Returns once a load has finished and none is running, so the caller can read the letters at
    // once. The wait uses EXPECT because a fatal assertion cannot stand in a function that returns
    // a value; after a timeout the failure is recorded and the widget still returned. It has no
    // parent, so the caller owns it.
    std::unique_ptr<OverviewLorWidget> show(const OverviewWidgetInstance &instance, bool editing = false)
    {
        auto widget = std::make_unique<OverviewLorWidget>(instance, editing, &session->appState(), &publishing(),
                                                          &session->connectionMonitor(), nullptr);
        widget->resize(instance.size == WidgetSize::s ? 176 : 364, 176);
        widget->show();
        EXPECT_TRUE(waitUntil([&] { return publishing().letters().hasLoaded && !publishing().letters().loading; },
                              kStandInFinishes));
        return widget;
    }

    // Needs loaded letters, so call show() first. The result is a copy, which stays usable if the
    // list is read again. An unmatched title records a failure and gives an empty letter.
    VerifyCredential demoLetter(const QString &project) const
    {
        for (const VerifyCredential &letter : publishing().letters().credentials) {
            if (letter.projectTitle == project)
                return letter;
        }
        ADD_FAILURE() << "no demo letter " << project.toStdString();
        return {};
    }
};

TEST_F(OverviewLorWidgetTest, ShowsTheConfiguredLetterAtEachSize)
{
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto none = show(letterInstance(size, std::nullopt));
        EXPECT_EQ(none->shown(), OverviewLorWidget::Shown::noLetter);
        EXPECT_EQ(childText(*none, "letterTitle"), QStringLiteral("Select a letter"));
        EXPECT_EQ(childText(*none, "widgetMessage"), QStringLiteral("Select a letter."));
        EXPECT_TRUE(none->toolTip().isEmpty());

        // A new random id is well formed but matches no loaded letter, which separates notListed
        // from noLetter.
        auto gone = show(letterInstance(size, uuidText(QUuid::createUuid())));
        EXPECT_EQ(gone->shown(), OverviewLorWidget::Shown::notListed);
        EXPECT_EQ(childText(*gone, "letterTitle"), QStringLiteral("Selected letter"));
        EXPECT_EQ(childText(*gone, "widgetMessage"), QStringLiteral("This letter is no longer in the list."));

        const VerifyCredential withdrawn = demoLetter(QStringLiteral("Winter Coats"));
        auto shown = show(letterInstance(size, uuidText(withdrawn.id)));
        EXPECT_EQ(shown->shown(), OverviewLorWidget::Shown::facts);
        EXPECT_EQ(childText(*shown, "letterTitle"), QStringLiteral("Inès Laurent"));
        EXPECT_EQ(childText(*shown, "letterStatus"), QStringLiteral("WITHDRAWN"));
        EXPECT_EQ(shown->toolTip(), QStringLiteral("Open letter"));
        // Small folds project and day into one letterDetail line, while m and l give the project a
        // label of its own; each branch also checks that the other form's label is absent.
        if (size == WidgetSize::s) {
            EXPECT_TRUE(childText(*shown, "letterDetail").startsWith(QStringLiteral("Winter Coats")));
            EXPECT_FALSE(shown->findChild<QLabel *>(QStringLiteral("letterProject")));
            // The project and its day are longer than the small line: cut with "…", not clipped.
            const auto *detail = shown->findChild<ElidedLabel *>(QStringLiteral("letterDetail"));
            ASSERT_TRUE(detail);
            // The expected cut is worked out from the label's own font and width, so the check
            // does not depend on the fonts installed on the machine.
            EXPECT_EQ(detail->text(), detail->fontMetrics().elidedText(detail->fullText(), Qt::ElideRight, detail->width()));
            EXPECT_LE(detail->fontMetrics().horizontalAdvance(detail->text()), detail->width());
        } else {
            EXPECT_EQ(childText(*shown, "letterProject"), QStringLiteral("Winter Coats"));
            EXPECT_FALSE(shown->findChild<QLabel *>(QStringLiteral("letterDetail")));
        }

        // Editing: the small widget shows the two-line summary, the others keep their facts.
        auto editing = show(letterInstance(size, uuidText(withdrawn.id)), true);
        EXPECT_EQ(editing->shown(),
                  size == WidgetSize::s ? OverviewLorWidget::Shown::summary : OverviewLorWidget::Shown::facts);
        EXPECT_TRUE(editing->toolTip().isEmpty());
    }
}

// A click opens the letter in Publishing's letters, in its segment; a refused
// open, or one while editing, changes neither module nor store.
TEST_F(OverviewLorWidgetTest, OpensTheLetterOnlyWhereAllowed)
{
    // Kept for its load alone: demoLetter() below searches the list it brings in.
    auto first = show(letterInstance(WidgetSize::s, std::nullopt));
    const VerifyCredential past = demoLetter(QStringLiteral("Autumn Knits"));
    const VerifyCredential withdrawn = demoLetter(QStringLiteral("Winter Coats"));
    // Later checks compare with this value and not with an empty one, so they hold whether or not
    // a letter was selected at the start.
    const std::optional<QUuid> before = publishing().selectedCredentialId;
    // Neither letter opens into this segment, so a later change to past proves the open set it,
    // and archived after a refusal proves it was left alone.
    publishing().setSegment(LettersSegment::archived);
    {
        auto editing = show(letterInstance(WidgetSize::m, uuidText(past.id)), true);
        QTest::mouseClick(editing.get(), Qt::LeftButton);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_EQ(publishing().selectedCredentialId, before);
    }
    auto widget = show(letterInstance(WidgetSize::m, uuidText(past.id)));
    {
        // The app state is handed the addresses of two locals, so the hooks are cleared by owner
        // before the block ends; they must also be gone for the allowed click below.
        VetoingHooks veto;
        QObject owner;
        session->appState().setWorkspaceHooks(&owner, &veto);
        QTest::mouseClick(widget.get(), Qt::LeftButton);
        session->appState().clearWorkspaceHooks(&owner);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_EQ(publishing().selectedCredentialId, before) << "a refused open changes no selection";
        EXPECT_EQ(publishing().letters().segment, LettersSegment::archived);
    }
    QTest::mouseClick(widget.get(), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
    EXPECT_EQ(publishing().selectedCredentialId, past.id);
    EXPECT_EQ(publishing().letters().segment, LettersSegment::past);

    // A withdrawn letter that is not archived is found among the past ones,
    // never under Active.
    ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    // The click above left the segment at past; moving it to active makes the change by
    // openLetter() visible.
    publishing().setSegment(LettersSegment::active);
    auto other = show(letterInstance(WidgetSize::s, uuidText(withdrawn.id)));
    EXPECT_TRUE(other->openLetter(withdrawn));
    EXPECT_EQ(publishing().selectedCredentialId, withdrawn.id);
    EXPECT_EQ(publishing().letters().segment, LettersSegment::past);
}

} // namespace
} // namespace orvo::test
