// The representation section as the operator sees it, in both layouts and
// both themes, with the actions each row carries.

#include "representation/RepresentationFixture.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "support/WriteGuardCases.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "representation/views/RepresentationSectionView.h"
#include "support/ScreenRefresh.h"
#include "support/ThemeScreenshots.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

QJsonObject sectionLink(const QString &capacity, const QString &name, const std::optional<QString> &agency,
                        const QString &scope)
{
    QJsonObject link{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                     {QStringLiteral("revision"), 1},
                     {QStringLiteral("capacity"), capacity},
                     {QStringLiteral("scope"), scope},
                     {QStringLiteral("person"),
                      QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("email"), name.section(QLatin1Char(' '), 0, 0).toLower()
                                                                + QStringLiteral("@agency.test")},
                                  {QStringLiteral("phone"), QStringLiteral("+44 20 7946 0100")}}}};
    // Without an agency the key is left out altogether, not sent as null or as empty text.
    if (agency)
        link.insert(QStringLiteral("agency"), *agency);
    return link;
}

// Widens the fixture's one-link record so that each kind of entry has a row. The tests below count
// on its make-up: three links in the order Theo Brandt, Mira Holt, Rae & Lund, plus one
// member-shared entry, one manual entry and one represented person. Adding an entry here changes
// the button counts they expect.
class RepresentationViewTest : public RepresentationSectionTest
{
protected:
    void SetUp() override
    {
        RepresentationSectionTest::SetUp();
        QJsonObject record = recordWithManager(3);
        // toArray() hands back a separate array, so the edited links have to be inserted into the
        // record again below.
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        links.prepend(sectionLink(QStringLiteral("agent"), QStringLiteral("Theo Brandt"), QStringLiteral("Atlas & Co"),
                                  QString()));
        // The trailing space in "Agent " is deliberate: the capacity is compared as exact text, so
        // this row must not be taken for the agent. Being appended, it is also what links.last()
        // returns in the tests below.
        links.append(sectionLink(QStringLiteral("Agent "), QStringLiteral("Rae & Lund"), std::nullopt, QString()));
        record.insert(QStringLiteral("links"), links);
        record.insert(QStringLiteral("member_shared"),
                      QJsonArray{QJsonObject{{QStringLiteral("capacity"), QStringLiteral("publicist")},
                                             {QStringLiteral("name"), QStringLiteral("Olu Park")},
                                             {QStringLiteral("email"), QStringLiteral("olu@press.test")}}});
        record.insert(QStringLiteral("manual"),
                      QJsonArray{QJsonObject{{QStringLiteral("capacity"), QStringLiteral("studio")},
                                             {QStringLiteral("name"), QStringLiteral("Kiln Studio")},
                                             {QStringLiteral("email"), QStringLiteral("not an address")}}});
        record.insert(QStringLiteral("represents"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                                             {QStringLiteral("name"), QStringLiteral("June Oduya")},
                                             {QStringLiteral("capacity"), QStringLiteral("agent")},
                                             {QStringLiteral("scope"), QString()},
                                             {QStringLiteral("person"),
                                              QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                                          {QStringLiteral("name"), QStringLiteral("June Oduya")},
                                                          {QStringLiteral("role"), QStringLiteral("Stylist")}}}}});
        directory->representations.insert(uuidText(contact).toLower(), record);
    }

    // findChildren() searches the whole tree and does not ask about visibility, so a hidden button
    // would be listed too.
    static QStringList buttonTexts(QWidget *root)
    {
        QStringList texts;
        for (auto *button : root->findChildren<OrvoCompactButton *>())
            texts.append(button->text());
        return texts;
    }
};

TEST_F(RepresentationViewTest, RowsCarryTheirActionsOnlyWhenEditable)
{
    auto section = model(false);
    await(section->load(false), kStandInFinishes);
    RepresentationSectionView view(section.get());
    QApplication::processEvents();
    const QStringList buttons = buttonTexts(&view);
    // The exact "agent" changes; "Agent " (another text) and the manager unlink.
    EXPECT_EQ(buttons.count(QStringLiteral("[ CHANGE AGENT ]")), 1);
    // Theo Brandt's row offers the change instead, which leaves two of the three links with an
    // unlink.
    EXPECT_EQ(buttons.count(QStringLiteral("[ UNLINK ]")), 2);
    EXPECT_EQ(buttons.count(QStringLiteral("[ LINK REPRESENTATIVE ]")), 1);
    // A single one, although the record holds both a member-shared and a manual entry.
    EXPECT_EQ(buttons.count(QStringLiteral("[ ADD TO DIRECTORY ]")), 1);
    QStringList names;
    for (auto *name : view.findChildren<QToolButton *>(QStringLiteral("personName")))
        names.append(name->text());
    EXPECT_TRUE(names.contains(QStringLiteral("RAE && LUND"))); // drawn as "RAE & LUND"

    // The unlink asks the window first, with the link's message.
    OrvoCompactButton *unlink = nullptr;
    // The unlink buttons share one object name, so the accessible name, which carries the person,
    // tells the rows apart.
    for (auto *button : view.findChildren<OrvoCompactButton *>(QStringLiteral("unlink")))
        if (button->accessibleName() == QStringLiteral("Unlink Mira Holt"))
            unlink = button;
    ASSERT_NE(unlink, nullptr);
    unlink->click();
    QApplication::processEvents();
    EXPECT_TRUE(view.unlinkConfirmation()->isPresented());
    EXPECT_TRUE(section->unlinkMessage().startsWith(QStringLiteral("Remove Mira Holt as Ines Calder")));
    // Closed without confirming, so the links are untouched when the second section loads below.
    view.unlinkConfirmation()->setPresented(false);

    // Copies the first section's inputs and changes just allowEditing, so any difference between
    // the two views comes from that flag.
    RepresentationSectionModel::Inputs readOnly = section->inputs();
    readOnly.allowEditing = false;
    RepresentationSectionModel locked(std::move(readOnly));
    locked.attach(&appState());
    await(locked.load(false), kStandInFinishes);
    RepresentationSectionView lockedView(&locked);
    QApplication::processEvents();
    // Stricter than looking for the writing texts: a read-only section may hold no compact button
    // of any kind.
    EXPECT_TRUE(buttonTexts(&lockedView).isEmpty());
}

TEST_F(RepresentationViewTest, ARefusingGuardTurnsTheWritingControlsOffAndSaysWhy)
{
    for (const WriteGuardCase &c : writeGuardCases(appState())) {
        SCOPED_TRACE(c.name);
        auto section = model(false);
        await(section->load(false), kStandInFinishes);
        // The guard closes after the load, so the rows are there and it is their controls that
        // have to react. Closing earlier would mix in whatever the guard does to reading.
        c.close();
        RepresentationSectionView view(section.get());
        QApplication::processEvents();
        const QStringList writing{QStringLiteral("[ CHANGE AGENT ]"), QStringLiteral("[ UNLINK ]"),
                                  QStringLiteral("[ LINK REPRESENTATIVE ]"), QStringLiteral("[ ADD TO DIRECTORY ]")};
        int seen = 0;
        for (auto *button : view.findChildren<OrvoCompactButton *>()) {
            // Buttons with other texts are skipped, since the guard's effect is claimed just for
            // the writing ones.
            if (!writing.contains(button->text()))
                continue;
            ++seen;
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
            EXPECT_EQ(button->toolTip(), c.why) << button->text().toStdString();
        }
        // Five is one change, two unlinks, one link and one add. Without this count the loop would
        // also pass on a view that had no such buttons.
        EXPECT_EQ(seen, 5);

        // Pressed anyway (or asked by another way in), nothing is sent and
        // the unlink ends with the guard's own refusal.
        section->askUnlink(section->record()->links.last());
        // Under a refusing guard the question is not even put, so the operator cannot confirm
        // something that would then be refused.
        EXPECT_FALSE(view.unlinkConfirmation()->isPresented());
        // Calls the model directly, past the disabled button and the confirmation, to show that
        // the refusal does not depend on the view.
        await(section->unlink(section->record()->links.last()), kStandInFinishes);
        const QString refused = c.refused;
        EXPECT_EQ(section->error(), refused);
        EXPECT_TRUE(standIn.callsOf(endProcedure()).isEmpty());

        // Reading and opening people still work.
        const auto names = view.findChildren<QToolButton *>(QStringLiteral("personName"));
        ASSERT_FALSE(names.isEmpty());
        EXPECT_TRUE(names.first()->isEnabled());
        // Opens the guard again for the next case, which needs a normal load first. The assertion
        // ends the test if the session stays closed, as later cases would then fail for the wrong
        // reason.
        c.open();
        ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    }
}

// An operator the service lets read a person's representation but not change
// it: the rows are read and their people open, no row or the section carries
// a write action, and an unlink sent another way is refused by the service
// with its own reason and changes nothing.
TEST_F(RepresentationViewTest, WithoutTheRightToChangeItTheRecordIsReadAndCarriesNoWriteAction)
{
    // Set before the load, because the section learns of the right from the answer to its read.
    directory->representationCanWrite = false;
    auto section = model(false);
    await(section->load(false), kStandInFinishes);
    ASSERT_TRUE(section->record().has_value());
    EXPECT_FALSE(section->record()->canWrite) << "the answer says the operator may not change it";
    // The section was made by the same model() call that gives an editable one above, so here it
    // is the record's canWrite that turns editing off.
    EXPECT_FALSE(section->editable());
    RepresentationSectionView view(section.get());
    QApplication::processEvents();
    // The texts are joined into the failure message, so a failure names the buttons that should
    // not be there.
    EXPECT_TRUE(buttonTexts(&view).isEmpty()) << buttonTexts(&view).join(QStringLiteral(", ")).toStdString();
    const auto names = view.findChildren<QToolButton *>(QStringLiteral("personName"));
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.first()->isEnabled());

    // Taken before the attempt and compared afterwards, so the check holds however many links the
    // fixture puts in the record.
    const qsizetype stored
        = directory->representations.value(uuidText(contact).toLower()).value(QStringLiteral("links")).toArray().size();
    await(section->unlink(section->record()->links.last()), kStandInFinishes);
    ASSERT_TRUE(section->error().has_value()) << "a refusal is never shown as done";
    EXPECT_FALSE(section->error()->isEmpty());
    EXPECT_EQ(directory->representations.value(uuidText(contact).toLower()).value(QStringLiteral("links")).toArray().size(),
              stored);
}

TEST_F(RepresentationViewTest, AFailedLoadShowsItsTextAndTryAgain)
{
    // Set before the first load, so the section has no earlier record and the view is built
    // straight from the error.
    standIn.fail(readProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    auto section = model(false);
    await(section->load(false), kStandInFinishes);
    RepresentationSectionView view(section.get());
    auto *error = view.findChild<QLabel *>(QStringLiteral("error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("Representation could not be loaded."));
    // The failure has to be lifted before the click, or the retry would run into it again.
    restoreStandIn();
    // Goes through the view's own button, which proves that it is wired to the section's retry.
    // The click does not wait for the read, hence the wait below.
    view.findChild<OrvoCompactButton *>(QStringLiteral("retry"))->click();
    ASSERT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));
}

TEST_F(RepresentationViewTest, ScreenshotsOfBothLayouts)
{
    // Registered before a view is built, so that the text is measured and drawn with the bundled
    // fonts.
    registerBundledFonts();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/representation"));
    for (const bool dossier : {false, true}) {
        // The section lives for the whole round and so outlasts the views that
        // saveThemeScreenshots builds on it through section.get().
        auto section = model(false, RepresentationSectionModel::Layer::combined, dossier);
        await(section->load(false), kStandInFinishes);
        saveThemeScreenshots(
            dir, dossier ? QStringLiteral("section-dossier") : QStringLiteral("section-stacked"),
            [&](QWidget &window) -> QWidget * {
                // Qt's parent chain owns these objects: the window owns the pane, and the pane
                // owns its layout and the view, so nothing is deleted by hand.
                auto *pane = new QWidget(&window);
                auto *layout = new QVBoxLayout(pane);
                layout->setContentsMargins(20, 20, 20, 20);
                layout->addWidget(new RepresentationSectionView(section.get(), pane));
                return pane;
            },
            QSize(460, 10),
            [](QWidget &window) -> QWidget * {
                // The width stays at 460 and the height follows the content. The 10 in the
                // starting size is just a placeholder until the size hint is known.
                window.resize(460, window.sizeHint().height());
                return &window;
            });
    }
}

// A row of the refresh table: the focus on a representative's name, through
// a read that changes nothing, another representative's new name and the
// operator's own unlink of a third: only the rows that changed are made again.
TEST_F(RepresentationViewTest, TheSectionIsARowOfTheRefreshTable)
{
    auto section = model(false);
    await(section->load(false), kStandInFinishes);
    // Declared after the section, so it is destroyed first and the view never points at a section
    // that is gone. It sits outside the steps because the later ones look into the same view.
    std::unique_ptr<RepresentationSectionView> view;
    // Asks for a visible button as well, so a row that is hidden but not yet deleted does not
    // count as present.
    const auto nameButton = [&](const QString &text) -> QToolButton * {
        for (auto *button : view->findChildren<QToolButton *>(QStringLiteral("personName")))
            if (button->isVisible() && button->text() == text)
                return button;
        return nullptr;
    };
    QJsonObject &record = directory->representations[uuidText(contact).toLower()];
    const auto renameLink = [&](const QString &from, const QString &to) {
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        // The loop value refers into the array, but toObject() gives copies. The change therefore
        // has to be put back level by level: person into link, link into array, array into record.
        for (QJsonValueRef value : links) {
            QJsonObject link = value.toObject();
            QJsonObject person = link.value(QStringLiteral("person")).toObject();
            if (person.value(QStringLiteral("name")) == from) {
                person.insert(QStringLiteral("name"), to);
                link.insert(QStringLiteral("person"), person);
                value = link;
            }
        }
        record.insert(QStringLiteral("links"), links);
    };
    // The steps run against one live view: build it, focus a name, read without a change, read
    // with a rename, then unlink. The two checks at the end look for the results of the rename and
    // of the unlink.
    runScreenRefreshRow({
        "Representation section",
        [&]() -> QWidget * {
            // The outer pointer keeps ownership, and the raw pointer returned below is just for
            // the runner to use.
            view = std::make_unique<RepresentationSectionView>(section.get());
            view->resize(520, 640);
            view->show();
            // Keyboard focus needs a shown, active window; without this setFocus() on the name
            // button would not take hold.
            QApplication::setActiveWindow(view.get());
            // Coming on screen reads once.
            await(section->load(false), kStandInFinishes);
            // Gives work that showing the view has put off 50 ms to run, so it does not fall into
            // the steps that follow.
            QTest::qWait(50);
            return view.get();
        },
        [&](QWidget &) {
            // Mira Holt's row stands between the one that is renamed and the one that is unlinked,
            // so a rebuild of the whole list would lose the focus.
            QToolButton *mira = nameButton(QStringLiteral("MIRA HOLT"));
            EXPECT_NE(mira, nullptr);
            // EXPECT_NE does not stop the test, so the pointer is checked again before it is used.
            if (mira)
                mira->setFocus(Qt::TabFocusReason);
            return ScreenWork{};
        },
        [&] { await(section->load(true), kStandInFinishes); },
        [&] {
            // The new name brings in an ampersand, so the button text becomes "THEO && BRANDT":
            // capitals, with the sign doubled because Qt would otherwise read it as a shortcut
            // mark.
            renameLink(QStringLiteral("Theo Brandt"), QStringLiteral("Theo & Brandt"));
            await(section->load(true), kStandInFinishes);
        },
        [&] {
            // The link is found by name because its id is made anew in each SetUp().
            for (const PersonRepresentation::Link &link : section->linkRows())
                if (link.person.name == QLatin1String("Rae & Lund"))
                    await(section->unlink(link), kStandInFinishes);
        },
        [&](QWidget &) { return nameButton(QStringLiteral("THEO && BRANDT")) != nullptr; },
        [&](QWidget &) {
            // Both halves matter: the unlinked row has to be gone and the focused one still there,
            // since an emptied list would satisfy the first alone.
            return nameButton(QStringLiteral("RAE && LUND")) == nullptr && nameButton(QStringLiteral("MIRA HOLT"));
        },
    });
}

} // namespace
} // namespace orvo::test
