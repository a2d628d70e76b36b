// A read the console's own guard refuses, and one the backend fails, under
// shown screens of the store: the brand library and the lead's page in one
// window, the operator in either.
#include "RelationshipPageViewFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/controls/DeskButtonChrome.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/page/RelationshipOpportunityColumn.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace orvo::test {
namespace {

// Every widget shown as a window of its own while it is installed.
class ShownWindows final : public QObject
{
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow())
                names.append(QString::fromLatin1(widget->metaObject()->className()));
        }
        return false;
    }
};

class RelationshipReadRefusedTest : public RelationshipPageViewTest
{
protected:
    void SetUp() override
    {
        RelationshipPageViewTest::SetUp();
        network->setGuard(std::make_shared<ReadOnlyGuardURLProtocol>(standIn.anonKey()));
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    }
    void TearDown() override
    {
        library.reset();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        RelationshipPageViewTest::TearDown();
    }

    // The library beside the lead's page, in one active window.
    TovelRelationshipWorkspaceView &showBoth()
    {
        library = std::make_unique<TovelBrandLibrary>(*store, TovelBrandLibrary::Opener{});
        TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()), QSize(1000, 1400));
        libraryView = new TovelBrandLibraryView(library.get(), {}, window.get());
        static_cast<QVBoxLayout *>(window->layout())->insertWidget(0, libraryView);
        libraryView->show();
        QApplication::processEvents();
        return page;
    }

    std::unique_ptr<TovelBrandLibrary> library;
    TovelBrandLibraryView *libraryView = nullptr;
};

// The session paused, "[ TRY AGAIN ]" or a nudge reads again and the guard
// refuses it: nothing was read, so the screens keep what they show.
TEST_F(RelationshipReadRefusedTest, ARefusedReadKeepsTheOperatorsPlace)
{
    struct Case
    {
        const char *name;
        // Puts the operator somewhere; answers the widget with the focus.
        std::function<QWidget *(TovelRelationshipWorkspaceView &)> place;
    };
    const Case cases[] = {
        {"the library's list on its second row",
         [&](TovelRelationshipWorkspaceView &) -> QWidget * {
             QListView *list = libraryView->list();
             list->setFocus();
             list->setCurrentIndex(list->model()->index(1, 0));
             return list;
         }},
        {"the library's search, the caret inside",
         [&](TovelRelationshipWorkspaceView &) -> QWidget * {
             libraryView->searchField()->setFocus();
             QTest::keyClicks(libraryView->searchField(), QStringLiteral("Mais"));
             libraryView->searchField()->setCursorPosition(2);
             return libraryView->searchField();
         }},
        {"the page's editor, the caret inside the title",
         [&](TovelRelationshipWorkspaceView &page) -> QWidget * {
             page.opportunityColumn()->editButton()->click();
             OpportunityEditorView *editor = page.opportunityColumn()->editor();
             if (!editor)
                 return nullptr;
             QLineEdit *title = editor->titleField();
             title->setFocus();
             QTest::keyClicks(title, QStringLiteral(" & more"));
             title->setCursorPosition(3);
             return title;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        ASSERT_TRUE(loaded());
        TovelRelationshipWorkspaceView &page = showBoth();
        QWidget *focused = c.place(page);
        ASSERT_TRUE(focused);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(QApplication::focusWidget(), focused);
        const QWidget *content = page.mainContent();
        const int row = libraryView->list()->currentIndex().row();
        const auto *field = qobject_cast<QLineEdit *>(focused);
        const QString text = field ? field->text() : QString();
        const int caret = field ? field->cursorPosition() : -1;

        ShownWindows windows;
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        EXPECT_FALSE(refresh());
        QApplication::processEvents();
        EXPECT_EQ(windows.names, QStringList()) << "no window opened";
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        EXPECT_EQ(QApplication::focusWidget(), focused);
        EXPECT_EQ(page.mainContent(), content) << "the page was not built again";
        EXPECT_EQ(libraryView->list()->currentIndex().row(), row);
        if (field) {
            EXPECT_EQ(field->text(), text);
            EXPECT_EQ(field->cursorPosition(), caret);
        }
        window.reset();
    }
}

// A read the backend fails while the page is shown: the page says so in
// place, and its notice opens no window of its own on the way.
TEST_F(RelationshipReadRefusedTest, AFailedReadsNoticeOpensNoWindow)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)), Fault::status(503));
    ShownWindows windows;
    EXPECT_FALSE(refresh());
    QApplication::processEvents();
    EXPECT_EQ(page.mainContent()->objectName(), QStringLiteral("relationshipUnavailable"));
    EXPECT_EQ(windows.names, QStringList());
    EXPECT_EQ(QApplication::activeWindow(), window.get());
}

} // namespace
} // namespace orvo::test
