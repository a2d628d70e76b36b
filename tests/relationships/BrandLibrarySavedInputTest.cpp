// The brand library in the saved-input table: a new brand typed into the
// library's editor, which the Directory's relationship store keeps in its
// keychain journal before it is sent; the library's feedback offers an
// unreadable copy for discarding.
#include "directory/state/DirectoryStateTestSupport.h"

#include "RelationshipSavedInputDiscard.h"

#include "support/SavedInputTable.h"
#include "design/controls/DeskButtonChrome.h"
#include "editorial/EditorialJournal.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "support/SheetGateFlip.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

const QString kSavedBrand = QStringLiteral("0c000000-0000-4000-8000-0000000000b1");

class BrandLibrarySavedInputTest : public DirectoryStateTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<BrandLibrarySavedInputTest>> &rows();

protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        data->brands = {{{"id", kSavedBrand}, {"name", "Maison Verrier"}, {"revision", 1}, {"archived", false}}};
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
        ASSERT_TRUE(store->organisations());
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("brand_create")); }));
        ASSERT_TRUE(relationships().scope());
        keptKey = *relationships().scope();
    }
    void TearDown() override
    {
        closeScreen();
        standIn.releaseSuspended();
        DirectoryStateTest::TearDown();
    }

    TovelRelationshipState &relationships()
    {
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    // The store's journal item, as the workspace it read names it.
    QString savedKey() const { return keptKey; }
    void closeScreen()
    {
        view.reset();
        library.reset();
        QApplication::processEvents();
    }
    // The library at its brand as the person record opens it, with a new
    // brand's editor open unless the store may not create one.
    void openEditor()
    {
        closeScreen();
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        library = std::make_unique<TovelBrandLibrary>(
            relationships(), TovelBrandLibrary::Opener{TovelOrganisationKind::brand(), QUuid(kSavedBrand), {}, {}, {}});
        view = std::make_unique<TovelBrandLibraryView>(library.get());
        view->resize(1000, 700);
        view->show();
        QApplication::processEvents();
        if (!view->newButton()->isEnabled())
            return;
        view->newButton()->click();
        ASSERT_TRUE(waitUntil([&] { return nameField() != nullptr; }));
    }
    QLineEdit *nameField() const { return view ? view->findChild<QLineEdit *>(QStringLiteral("brandName")) : nullptr; }
    bool editorGone()
    {
        return waitUntil([&] { return view->editor() == nullptr; }, std::chrono::seconds(2));
    }
    std::shared_ptr<localbackend::RelationshipsStandIn> data;
    QString keptKey;
    std::unique_ptr<TovelBrandLibrary> library;
    std::unique_ptr<TovelBrandLibraryView> view;
};

const std::vector<SavedInputRowEntry<BrandLibrarySavedInputTest>> &BrandLibrarySavedInputTest::rows()
{
    static const std::vector<SavedInputRowEntry<BrandLibrarySavedInputTest>> table{
        {"NewBrand", [](BrandLibrarySavedInputTest &t) {
             SavedInputRow row;
             row.keychain = &t.runs.keychain;
             row.seed = [&t](const QByteArray &bytes) {
                 // As an earlier run left it: nothing of this run is out, and
                 // the store reads its journal afresh.
                 t.closeScreen();
                 t.standIn.releaseSuspended();
                 ASSERT_TRUE(waitUntil([&] { return !t.relationships().writing() && !t.relationships().pending(); },
                                       kStandInFinishes));
                 t.runs.keychain.setItem(EditorialJournal::service(), t.savedKey(), bytes);
                 t.relationships().reset();
             };
             row.saved = [&t] {
                 return t.runs.keychain.item(EditorialJournal::service(), t.savedKey()).has_value();
             };
             row.open = [&t] {
                 // The store reads its journal afresh, as in a later run: a
                 // send still held answers into the store bound anew, dropped.
                 t.closeScreen();
                 t.relationships().reset();
                 t.standIn.releaseSuspended();
                 t.openEditor();
             };
             row.typeAndProtect = [&t](const QString &text) {
                 QLineEdit *name = t.nameField();
                 // No editor opens while the store takes no new brand.
                 if (!name && !t.relationships().canPerform(QStringLiteral("brand_create")))
                     return;
                 ASSERT_NE(name, nullptr);
                 // The send is held, so what the keychain kept is what is read.
                 t.standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
                 const qsizetype held = t.standIn.suspendedRequests().size();
                 typeIntoLineEdit(*name, text);
                 auto *save = t.view->findChild<DeskButtonChrome *>(QStringLiteral("brandSave"));
                 ASSERT_NE(save, nullptr);
                 // A notice of an earlier press may still stand: the store's
                 // answer to this one is what counts.
                 QSignalSpy answered(&t.relationships(), &WorkspaceStore::changed);
                 save->click();
                 ASSERT_TRUE(waitUntil([&] { return t.standIn.suspendedRequests().size() > held
                                                    || (!answered.isEmpty() && t.relationships().notice()
                                                        && !t.relationships().writing()); },
                                       kStandInFinishes))
                     << "protected and sent, or said why not";
             };
             row.field = [&t] { return t.nameField() ? t.nameField()->text() : QString(); };
             row.notice = [&t] { return t.relationships().notice(); };
             row.otherSettles = [&t] { ASSERT_TRUE(await(t.relationships().refresh(), kStandInFinishes)); };
             row.leave = {
                 {"close", [&t] {
                      if (!t.view->editor())
                          return true;
                      t.view->editor()->requestClose();
                      return t.editorGone();
                  }},
                 {"Escape", [&t] {
                      if (!t.nameField())
                          return !t.view->editor();
                      QTest::keyClick(t.nameField(), Qt::Key_Escape);
                      return t.editorGone();
                  }},
             };
             offerRelationshipDiscard(row, [&t]() -> TovelRelationshipState & { return t.relationships(); },
                                      [&t] { return t.view.get(); });
             return row;
         }},
    };
    return table;
}

TEST_P(BrandLibrarySavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(BrandLibrary, BrandLibrarySavedInputTest, savedInputCases(BrandLibrarySavedInputTest::rows()),
                         savedInputCaseName(BrandLibrarySavedInputTest::rows()));

} // namespace
} // namespace orvo::test
