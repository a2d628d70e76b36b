// Screenshots of the history column, the update form, an entry's page and the
// brand page's general updates, dark and light.
#include "RelationshipHistoryFixture.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "relationships/views/page/RelationshipEntryDetail.h"
#include "relationships/views/page/RelationshipGeneralUpdatesSection.h"
#include "relationships/views/page/RelationshipHistoryBar.h"
#include "relationships/views/page/RelationshipHistorySection.h"

#include "support/ThemeScreenshots.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo::test {

namespace {

// A column as the page frames it: an optional bar, a divider, then the
// content padded 22 in a scroll area.
QWidget *historyShotColumn(QWidget &window, int height, QWidget *bar,
                           const std::function<QWidget *(QWidget *)> &content)
{
    // Returns the column as a child of the window, which owns it. `bar` may be null, in which case
    // the strip and the divider are left out.
    auto *column = new QWidget(&window);
    // The window adds a stretch under what it shows: the column takes its whole height.
    column->setFixedHeight(height);
    setThemedBackground(column, kit_colors::ground());
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (bar) {
        QWidget *strip = themedPane(kit_colors::surface(), column);
        strip->setFixedHeight(48);
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(16, 0, 16, 0);
        // The bar arrives without a parent; the strip takes it over here, and with it its
        // lifetime.
        bar->setParent(strip);
        row->addWidget(bar);
        stack->addWidget(strip);
        stack->addWidget(themedDivider(column));
    }
    auto *area = new QScrollArea(column);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Made without a parent because setWidget() below hands it to the scroll area.
    auto *body = new QWidget;
    setThemedBackground(body, kit_colors::ground());
    auto *padded = new QVBoxLayout(body);
    padded->setContentsMargins(22, 22, 22, 22);
    // The content is built with `body` as its parent, and the stretch after it keeps a short
    // content at the top instead of spreading it over the column.
    padded->addWidget(content(body));
    padded->addStretch(1);
    area->setWidget(body);
    stack->addWidget(area, 1);
    return column;
}

} // namespace

TEST_F(RelationshipHistoryTest, Screenshots)
{
    ASSERT_TRUE(openPage());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/relationship-page"));
    // Captured by reference below, so one builder serves shots of different heights; it has to be
    // set before each save and match the size passed with it.
    int height = 980;
    const auto history = [&](QWidget &window) -> QWidget * {
        return historyShotColumn(window, height, new RelationshipHistoryBar(*page), [&](QWidget *body) -> QWidget * {
            auto *section = new RelationshipHistorySection(*page, body);
            // Nothing else asks the new section to fill itself before the picture is taken, so it
            // is rebuilt here.
            section->rebuild();
            return section;
        });
    };
    saveThemeScreenshots(dir, QStringLiteral("history"), history, QSize(720, height));
    // Unfolds events 3 and 6, which need the taller column; it is folded again afterwards so that
    // the edit form's shot shows the plain list.
    page->setShowAdministrative(true);
    height = 1300;
    saveThemeScreenshots(dir, QStringLiteral("history-system-changes"), history, QSize(720, height));
    page->setShowAdministrative(false);

    // Entry 1 is the operator's own note and its title is its first line, so the form appears
    // without a Title field. The assertion below catches the case where no event matched and no
    // edit began.
    for (const TovelRelationshipEvent &event : store->data()->events)
        if (event.id == QUuid(historyEventId(1)))
            page->beginNoteEdit(event);
    ASSERT_TRUE(page->editingNote());
    height = 760;
    saveThemeScreenshots(dir, QStringLiteral("history-edit-form"), history, QSize(720, height));
    page->cancelNoteEdit();

    // Entry 3 carries the stage and owner changes, entry 4 the correction with its Story, so the
    // two shots cover the different parts of an entry's page.
    for (const int n : {3, 4}) {
        for (const TovelRelationshipEvent &event : store->data()->events) {
            if (event.id != QUuid(historyEventId(n)))
                continue;
            saveThemeScreenshots(
                dir, n == 3 ? QStringLiteral("entry-detail-changes") : QStringLiteral("entry-detail-correction"),
                [&](QWidget &window) -> QWidget * {
                    return historyShotColumn(window, 520, nullptr, [&](QWidget *body) {
                        return makeRelationshipEntryDetail(*page, event, body);
                    });
                },
                QSize(520, 520));
        }
    }

    // The lead's page is gone before the brand's page is built over the same store and desk.
    page.reset();
    ASSERT_TRUE(openPage(RelationshipPageEntry::brand(QUuid(kStateBrand))));
    saveThemeScreenshots(
        dir, QStringLiteral("general-updates"),
        [&](QWidget &window) -> QWidget * {
            return historyShotColumn(window, 520, nullptr, [&](QWidget *body) -> QWidget * {
                return new RelationshipGeneralUpdatesSection(*page, body);
            });
        },
        QSize(900, 520));
    // The light picture of the last set stands for the run: it shows that files reach the
    // directory, not that they look right.
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/general-updates-light.png")));
}

} // namespace orvo::test
